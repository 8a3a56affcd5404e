// The state of every shop at a glance: per shop card its delivery, the last
// transfer sent and imported with their times, how many days have passed
// since the shop's last file came in, and how many transfer files wait in
// the card's folder (and on the FTP server). A shop that has gone quiet is
// marked: its last import is older than the quiet limit, or it has never
// sent a file although the central's first file went out longer ago.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/table/MemTable.h"

namespace velorin::central {

// Days without a file after which a shop counts as quiet, unless told otherwise.
inline constexpr int kDefaultQuietDays = 3;

struct ShopStatusRow {
    int ID = 0;
    std::string Nazev;
    std::string delivery;  // "folder", "ftp" or "email"
    std::string ExpSlozka;
    std::string EmailAdr;
    std::string NazevSoub;
    int lastExport = 0;  // PoslIDExp
    std::optional<double> lastExportTime;
    int lastImport = 0;  // PoslIDImp
    std::optional<double> lastImportTime;
    std::optional<int> daysSinceLastFile;  // none: no file imported yet
    // Transfer files of this shop waiting in the card's folder: the card's
    // own file the shop has not taken yet, and the shop's files of a transfer
    // number not yet imported. None when the card delivers no folder.
    std::optional<int> waitingInFolder;
    std::optional<int> waitingOnServer;  // the card's file on the server (--ftp)
    bool quiet = false;
};

// "dd.MM.yyyy HH:mm hod" as the cards keep the last export and import: the
// date number; none for "<zatím nebyl proveden>" or any other text.
std::optional<double> ParseCardTime(const std::string& text);

// One row per card in registry order. `now` is a date number; the folders'
// shop files are read for their descriptors (`centralGuid` tells this
// central's from others'); `serverNames` are the FTP server's names when it
// was asked.
std::vector<ShopStatusRow> ShopStatuses(const MemTable& mtProdejny, double now, int quietDays,
                                        const std::string& centralGuid,
                                        const std::string& scratchFolder,
                                        const std::vector<std::string>* serverNames);

// The rows as a table for people (a header, aligned columns) and as JSON for
// a monitoring system.
void PrintShopStatusText(const std::vector<ShopStatusRow>& rows, bool withServer,
                         std::ostream& out);
void PrintShopStatusJson(const std::vector<ShopStatusRow>& rows, int quietDays, bool withServer,
                         std::ostream& out);

}  // namespace velorin::central
