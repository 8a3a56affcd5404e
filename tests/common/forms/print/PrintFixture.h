// A print templates folder with the shipped "_PROTOKOL.PTS", a settings
// file, scripted dialogs and a protocol table, plus pdftotext to read back
// what was printed.
#pragma once

#include <QString>
#include <filesystem>
#include <string>

#include "common/forms/print/PrintJob.h"
#include "common/table/MemTable.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

namespace velorin::testing {

// A protocol of `lines` numbered Czech lines.
std::string LongCzechProtocol(int lines);

struct PdfText {
    int pages = 0;
    std::vector<std::string> pageTexts;  // UTF-8, one per page
};

// Runs pdftotext on the file; fails the test when it cannot.
PdfText ReadPdf(const std::filesystem::path& pdf);

class PrintFixture {
  public:
    PrintFixture();

    std::string templatesFolder() const { return (folder / "PrintFrm").string() + "/"; }
    std::filesystem::path settingsFile() const { return folder / "Setting" / "Hlavní.ini"; }
    PrintSetup setup() const;
    PrintDialogServices services(QStringList printers = {});

    TempFolder folder;
    ScriptedDialogs dialogs;
};

}  // namespace velorin::testing
