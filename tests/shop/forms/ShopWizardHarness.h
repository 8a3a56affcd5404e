// The shop wizard offscreen for its tests: started on a real agenda, with
// scripted operations, a scripted FTP module and the answers of the boxes
// recorded.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ShopFixture.h"
#include "common/forms/QtTestSupport.h"
#include "common/ini/IniFile.h"
#include "shop/ShopStartup.h"
#include "shop/forms/TfrmMain.h"
#include "support/ScriptedUserInterface.h"

namespace velorin::shop::test {

// Each step appends its name to calls and answers with its own field, so a test sets the field
// before the click and compares calls afterwards. importFile and resultTexts leave no entry.
class FakeOperations : public ShopOperations {
  public:
    Outcome prepares = Outcome::Done;
    Outcome checks = Outcome::Done;
    Outcome closed = Outcome::Done;
    // With the steps before them at Done and these two at Failed, an unscripted run reaches the
    // final page and ends there as failed.
    Outcome imports = Outcome::Failed;
    Outcome exports = Outcome::Failed;
    std::vector<std::string> calls;
    CentralTransferFile file;

    Outcome prepareImport(const std::string& transferFile) override {
        // The folder is left out so that expectations can be fixed texts such as "prepareImport
        // C.S3C".
        calls.push_back("prepareImport " + std::filesystem::path(transferFile).filename().string());
        file.descriptor.IDPrenosu = 12;
        file.descriptor.Zprava = true;
        file.descriptor.message = "Ahoj";
        return prepares;
    }
    const CentralTransferFile& importFile() const override { return file; }
    Outcome checkImport() override {
        calls.push_back("checkImport");
        return checks;
    }
    Outcome moneyClosed() override {
        calls.push_back("moneyClosed");
        return closed;
    }
    Outcome runImport(const ImportSource&) override {
        calls.push_back("runImport");
        return importRun ? importRun() : imports;
    }
    // What the import does instead of answering `imports` (none: answer it).
    std::function<Outcome()> importRun;
    Outcome runExport(const ShopExportOptions& options) override {
        calls.push_back("runExport");
        // Copied before answering, so a failed export leaves its options to look at too.
        lastOptions = options;
        return exports;
    }
    ResultTexts resultTexts() const override { return {"Aktualizováno karet: 3", "", ""}; }
    ShopExportOptions lastOptions;
};

class ShopWizardTest : public ::testing::Test {
  public:
    // A failed ASSERT_EQ leaves just this helper, before makeForm; the calling test itself goes
    // on.
    void start(const std::string& extra = "") {
        ASSERT_EQ(ShopStartup(reporter).Initialise(
                      fixture.environment(fixture.parameterString("", extra)), context),
                  Outcome::Done);
        makeForm();
    }
    void startAutomatic(const std::string& parameters) {
        // The parameters travel through auto.ini, which has to exist before Initialise gets its
        // name between the ?/AUTOEXPIMP marks.
        const std::filesystem::path folder = fixture.programFolder / "Vln_prod";
        std::filesystem::create_directories(folder);
        ShopFixture::writeFile(folder / "auto.ini", "[MAIN]\r\nPARAM=" + parameters + "\r\n");
        ASSERT_EQ(ShopStartup(reporter).Initialise(
                      fixture.environment("?/AUTOEXPIMP=auto.ini?/AUTOEXPIMP"), context),
                  Outcome::Done);
        makeForm();
    }
    void makeForm() {
        form = std::make_unique<TfrmMain>(context, reporter, operations, tables,
                                          RegionalFormats::czech());
        // Set before ShowContext. ftpAnswer is looked up at each call, so a test may replace it
        // after start().
        form->ftp = [this](int mode, const std::string& local, bool allowCancel,
                           std::string& remote) {
            // Recorded before ftpAnswer can overwrite remote: the entry "2 .S3C" holds the name as
            // asked for, not the one found.
            ftpCalls.push_back(std::to_string(mode) + " " + remote);
            return ftpAnswer(mode, local, allowCancel, remote);
        };
        form->ShowContext();
    }
    void next() { QTest::mouseClick(form->btnDalsi, Qt::LeftButton); }
    void back() { QTest::mouseClick(form->btnZpet, Qt::LeftButton); }
    int page() const { return form->currentPage(); }
    std::string lastMessage() const {
        return ui.messages.empty() ? std::string() : ui.messages.back().text;
    }
    std::string writeImportFile(const std::string& name = "C.S3C") {
        // Three letters are enough as content, because FakeOperations takes the name and does not
        // open the file.
        const std::filesystem::path file = fixture.temp / name;
        ShopFixture::writeFile(file, "zip");
        return file.string();
    }
    void toImportPreview() {
        // Expects the welcome page: the first click leads to the choice, the second to the
        // preview, which needs prepares at Done.
        next();
        form->rbImport->click();
        form->edtImpSoubor->setText(QString::fromStdString(writeImportFile()));
        next();
        ASSERT_EQ(page(), TfrmMain::tsImport) << lastMessage();
    }
    void setShopId(int id) {
        IniFile settings(fixture.settingsFile());
        settings.WriteInteger("MAIN", "IDProdejny", id);
    }

    ShopFixture fixture;
    velorin::test::ScriptedUserInterface ui;
    Reporter reporter{"", ui};
    ShopContext context;
    MoneyTableSet tables{4};
    FakeOperations operations;
    // Declared after the context, reporter, operations and tables its constructor gets, so it is
    // destroyed before them.
    std::unique_ptr<TfrmMain> form;
    std::vector<std::string> ftpCalls;
    std::function<Outcome(int, const std::string&, bool, std::string&)> ftpAnswer =
        [](int, const std::string&, bool, std::string&) { return Outcome::Failed; };
};

}  // namespace velorin::shop::test
