// What the shop's stock import works on: the agenda's folders, the values of
// the central's descriptor that the preview took into the run state, the
// loaded transfer tables and the file choices of the wizard.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "common/text/RegionalFormats.h"

namespace velorin::shop {

// Descriptor values of the central's file ("Prenos.def", sections "MAIN" and
// "SETTING"), as the preview read them.
struct CentralFileValues {
    int transferNumber = 0;            // "IDPrenosu"
    double transferDate = 0;           // "DatPrenosu", the programs' date number
    int shopId = 0;                    // "IDProdejny"
    std::string shopName;              // "NazevProdejny"
    std::string centralGuid;           // "GUIDCentraly"
    bool controlList = false;          // "Kontrola"
    bool addressesReadOnly = false;    // "ZakEditAdr"
    bool storesMayGoNegative = false;  // "SkladDoMinusu"
    // The four number-series lists ("PrefixCR", "NulyCR", "PocMistCR", "NazevCR").
    std::string seriesPrefixes;
    std::string seriesLeadingZeros = "0";
    std::string seriesDigits = "0";
    std::string seriesNames;
};

struct StockImportOptions {
    std::string agendaFolder;  // with a trailing separator
    std::string yearFolder;    // with a trailing separator
    // The unpacked file: "Prenos.def" and the ten tables.
    std::filesystem::path tempFolder;
    // The shop's own settings ("VlrPSet.ini" of the agenda folder).
    std::filesystem::path settingsFile;
    CentralFileValues file;
    // The central GUID the shop holds (empty before the first import).
    std::string storedCentralGuid;

    // "pokud import skončí úspěšně, smazat přenosový soubor".
    bool deleteFileAfterImport = false;
    // The file named in the import field (a temporary copy when fetched from FTP).
    std::filesystem::path importFile;
    // The FTP mark: the file came from the FTP server.
    bool fromFtp = false;
    // Deletes the remote file on the FTP server; its outcome does not matter.
    std::function<void()> deleteRemoteFile;

    RegionalFormats formats = RegionalFormats::system();
};

}  // namespace velorin::shop
