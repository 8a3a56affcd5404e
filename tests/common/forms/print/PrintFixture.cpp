/*
 * Sets up a temporary print environment for the print tests and reads printed PDF files back as
 * text. The constructor creates the folders and copies the shipped template in; setup() and
 * services() then describe that environment to RunPrintJob. The services point to the fixture's
 * own scripted dialogs, so the fixture must outlive them. ReadPdf is independent of the fixture
 * and needs the pdftotext tool.
 */
#include "common/forms/print/PrintFixture.h"

#include <gtest/gtest.h>

#include "support/ToolRun.h"

namespace velorin::testing {

std::string LongCzechProtocol(int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i) {
        text += "Řádek " + std::to_string(i) + ": Příliš žluťoučký kůň úpěl ďábelské ódy\r\n";
    }
    return text;
}

PdfText ReadPdf(const std::filesystem::path& pdf) {
    PdfText result;
    // The error output is kept apart from the text, so a warning from the tool cannot end up in a
    // page.
    const velorin::testing::ToolRun run = velorin::testing::runTool(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-layout"),
         QString::fromStdString(pdf.string()), QStringLiteral("-")},
        {.mergeChannels = false});
    // The failure is recorded without stopping the test; the caller goes on with a result of zero
    // pages.
    if (run.exitCode != 0) {
        ADD_FAILURE() << "pdftotext failed: " << run.errors;
        return result;
    }
    const std::string& text = run.output;
    // Pages end with a form feed.
    std::size_t start = 0;
    // Text becomes a page only when a form feed closes it: "a\fb\f" gives "a" and "b", and the
    // empty rest after the last feed adds no third page.
    for (std::size_t feed = text.find('\f'); feed != std::string::npos;
         feed = text.find('\f', start)) {
        result.pageTexts.push_back(text.substr(start, feed - start));
        start = feed + 1;
    }
    result.pages = static_cast<int>(result.pageTexts.size());
    return result;
}

PrintFixture::PrintFixture() {
    std::filesystem::create_directories(folder / "PrintFrm");
    std::filesystem::create_directories(folder / "Setting");
    std::filesystem::copy_file(VELORIN_TEST_DATA_DIR
                               "/../src/central/forms/print/PrintFrm/_PROTOKOL.PTS",
                               folder / "PrintFrm" / "_PROTOKOL.PTS");
}

PrintSetup PrintFixture::setup() const {
    PrintSetup result;
    result.settingsFile = settingsFile().string();
    result.agendaCode = "CEN";
    result.templatesFolder = templatesFolder();
    result.values = {QStringLiteral("Velkoobchod Šťastný s.r.o."), QStringLiteral("14.12.2026")};
    return result;
}

PrintDialogServices PrintFixture::services(QStringList printers) {
    PrintDialogServices result;
    result.dialogs = &dialogs;
    // The list is captured by value because the lambda is called after this function has returned.
    result.printers = [printers] { return printers; };
    result.chooseOpenFile = [](QWidget*, const OpenFileRequest&) { return QString(); };
    return result;
}

}  // namespace velorin::testing
