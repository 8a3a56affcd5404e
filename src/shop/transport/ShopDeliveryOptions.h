// Where the shop's transfer file is and where it goes: the bridge's folders,
// the delivery choice of the export page and the name resolved by the export.
#pragma once

#include <string>

namespace velorin::shop {

enum class DeliveryRoute {
    Email,   // rbPripojitKEmailu
    Folder,  // rbUlozitDoSlozky
    Ftp,     // rbNahratNaFTP
};

struct ShopDeliveryOptions {
    // Folders, each with a trailing separator.
    std::string lastExportFolder;  // "EXPFILE.S3P", the file every route sends
    std::string tempFolder;        // the e-mail attachment's copy
    std::string archiveFolder;     // "Vln_prod/Archiv": the send archive
    // Keeps the send archives of several agendas apart in one program folder.
    std::string agendaCode;
    // "VlrPSet.ini" of the agenda: an SMTP server set there sends e-mail
    // directly.
    std::string settingsFile;
    // "NazevProdejny": the e-mail's subject names the shop.
    std::string shopName;

    DeliveryRoute route = DeliveryRoute::Email;
    std::string exportFolder;  // edtExpSlozka
    std::string emailAddress;  // edtEmailAdresa
    // The name the export resolved; empty when the last file is sent again
    // (rbExpPosledni), which then travels as "EXPFILE.S3P".
    std::string fileName;
    bool lastFileAgain = false;
};

}  // namespace velorin::shop
