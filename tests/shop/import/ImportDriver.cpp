// A stand-in for the shop bridge in the crash tests: imports the unpacked
// central's file of a folder into an agenda, the way the bridge's "OK" does,
// or only undoes an import that was cut off.
//
//   shop_import_driver AGENDA_DIR YEAR_DIR TEMP_DIR      import (after recovery)
//   shop_import_driver AGENDA_DIR --recover             recovery only
//
// Exit status 0 on success, 1 when the import failed, 2 on wrong arguments.
#include <filesystem>
#include <iostream>
#include <string>

#include "common/context/MoneyTableSet.h"
#include "common/ini/IniFile.h"
#include "common/transfer/CentralToShopTables.h"
#include "common/ui/Reporter.h"
#include "shop/import/StockImport.h"

namespace {

namespace fs = std::filesystem;
using namespace velorin;

class SilentInterface : public UserInterface {
  public:
    void showMessage(const std::string& text, MessageBoxType) override {
        std::cerr << text << "\n";
    }
    bool askYesNo(const std::string&, MessageBoxType) override { return false; }
    void showProtocol(const std::string&, LogKind, bool) override {}
    void showWorking(bool, const std::string&, bool) override {}
    void setProgress(const std::string&, int, int) override {}
    void processEvents() override {}
};

std::string withSeparator(const std::string& folder) {
    return (fs::path(folder) / "").string();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4)
        return 2;
    SilentInterface ui;
    const std::string agenda = withSeparator(argv[1]);
    Reporter reporter(fs::path(agenda) / "VlrPLog.txt", ui);
    reporter.setAutomaticMode(true);
    if (argc == 3) {
        if (std::string(argv[2]) != "--recover")
            return 2;
        return shop::RecoverInterruptedImport(agenda, reporter) < 0 ? 1 : 0;
    }
    const fs::path temp = argv[3];
    IniFile descriptor(temp / "Prenos.def", RegionalFormats::czech());
    shop::StockImportOptions options;
    options.agendaFolder = agenda;
    options.yearFolder = withSeparator(argv[2]);
    options.tempFolder = temp;
    options.settingsFile = fs::path(agenda) / "VlrPSet.ini";
    options.formats = RegionalFormats::czech();
    shop::CentralFileValues& file = options.file;
    file.transferNumber = descriptor.ReadInteger("MAIN", "IDPrenosu", 0);
    file.transferDate = descriptor.ReadDate("MAIN", "DatPrenosu", 0);
    file.shopId = descriptor.ReadInteger("MAIN", "IDProdejny", 0);
    file.shopName = descriptor.ReadString("MAIN", "NazevProdejny", "");
    file.centralGuid = descriptor.ReadString("MAIN", "GUIDCentraly", "");
    file.seriesPrefixes = descriptor.ReadString("SETTING", "PrefixCR", "");
    file.seriesLeadingZeros = descriptor.ReadString("SETTING", "NulyCR", "0");
    file.seriesDigits = descriptor.ReadString("SETTING", "PocMistCR", "0");
    file.seriesNames = descriptor.ReadString("SETTING", "NazevCR", "");
    transfer::CentralToShopTables tables;
    if (failed(shop::LoadCentralFileTables(temp, tables)))
        return 1;
    MoneyTableSet money(4);
    shop::StockImport import;
    return succeeded(import.Run(options, tables, money, reporter)) ? 0 : 1;
}
