// What the shop's sales export works on: the agenda's folders and settings
// file, the choices of the export page ("Možnosti exportu"), and the clock.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "common/text/RegionalFormats.h"

namespace velorin::shop {

struct SalesExportOptions {
    // Folders, each with a trailing separator.
    std::string agendaFolder;      // `XMLENTEX`, `ADRESARF`, `SZMJ`, `MENYOBD`
    std::string yearFolder;        // `SKSEZDOK`, `SKSEZPOL`, `SZOBDOKL`, `SZOBPOL`
    std::string tempFolder;        // "Vln_prod/Temp": the run's files and "~exp.tmp"
    std::string lastExportFolder;  // "Vln_prod/LastExp": "EXPFILE.S3P"
    // The year code: `RokEntita` of the export marks.
    std::string yearCode;
    // The shop's settings ("VlrPSet.ini" of the agenda folder): shop ID and
    // name, "IDPoslExpPrenosu", "Kontrola".
    std::filesystem::path settingsFile;
    // The central's GUID the shop holds ("GUIDCentraly" of the descriptor).
    std::string centralGuid;

    // `rbExpPouzeDatum`: documents issued from `issuedFrom` to `issuedTo`
    // (the programs' date numbers, both days included) whether exported
    // before or not; otherwise (`rbExpPouzeNeexp`) every document without an
    // export mark.
    bool byDate = false;
    double issuedFrom = 0;
    double issuedTo = 0;
    // The date fields' texts as the user typed them, for the export method
    // text of the descriptor; the dates in the regional format when empty.
    std::string issuedFromText;
    std::string issuedToText;
    // `chckZprava` and the message text for the central.
    bool sendMessage = false;
    std::string message;
    // `edtNazevSouboru`: "#DATUM#" and "#CISLO#" (any letter case) stand for
    // the export date and the transfer number.
    std::string fileNamePattern;

    // When nothing is left to export, the send archive of the chosen
    // delivery (FTP, folder) is sent through this (empty: e-mail).
    std::function<void()> resendArchive;

    RegionalFormats formats = RegionalFormats::system();
    // Date number of now; the system clock when empty.
    std::function<double()> clock;
};

}  // namespace velorin::shop
