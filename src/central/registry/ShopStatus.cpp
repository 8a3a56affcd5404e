/*
 * Turns the registry's shop cards into status rows and writes those rows out as an aligned text
 * table or as JSON. ShopStatuses does the gathering: it parses the times kept as text on each
 * card, judges whether the shop is quiet, and counts the files waiting in its folder and among the
 * server names it was given. The two print functions work from the finished rows alone, so they
 * read no files and agree on what is quiet. A missing value travels as an empty optional and gets
 * its own mark at output, "-" in the table and null in JSON, which keeps it apart from a real
 * zero.
 */
#include "central/registry/ShopStatus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#include "central/FilePattern.h"
#include "central/registry/ShopFileQueue.h"
#include "common/platform/FileNames.h"
#include "common/text/DateNumbers.h"
#include "common/text/TextCase.h"

namespace velorin::central {

namespace fs = std::filesystem;

namespace {

// Reads exactly `count` decimal digits at `from`; a sign, a space or a text too short fails. On
// failure `value` may hold a partial number, so callers use it only after true.
bool digits(const std::string& text, std::size_t from, std::size_t count, int& value) {
    if (from + count > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// The FTP flag is tested first, so a card with both flags set counts as "ftp" and its folder is
// never looked at.
std::string deliveryOf(const Record& card) {
    if (card.asBoolean("NahratNaFTP")) {
        return "ftp";
    }
    return card.asBoolean("UlozitDoSl") ? "folder" : "email";
}

// The shop files of one folder, read once however many cards share it.
class FolderFiles {
  public:
    FolderFiles(std::string centralGuid, std::string scratch)
        : centralGuid_(std::move(centralGuid)), scratch_(std::move(scratch)) {}

    // The returned reference stays valid while further folders are added, because a std::map does
    // not move its elements. The key is the folder text as written, so two spellings of one folder
    // are read separately.
    const std::vector<QueuedShopFile>& of(const std::string& folder) {
        auto found = files_.find(folder);
        if (found != files_.end()) {
            return found->second;
        }
        std::vector<QueuedShopFile> files;
        for (const std::string& path : ListMatchingFiles(folder, "*.S3P")) {
            QueuedShopFile file = ReadQueuedFile(path, scratch_);
            // Files for another central are dropped before caching, so the cached list fits only
            // the GUID this object was built with.
            if (file.isFor(centralGuid_)) {
                files.push_back(std::move(file));
            }
        }
        return files_.emplace(folder, std::move(files)).first->second;
    }

  private:
    std::string centralGuid_;
    std::string scratch_;
    std::map<std::string, std::vector<QueuedShopFile>> files_;
};

std::string cardTimeText(const std::optional<double>& time) {
    if (!time) {
        return "-";
    }
    const CalendarDate date = DateNumbers::toDate(*time);
    const TimeOfDay clock = DateNumbers::toTime(*time);
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d", date.day, date.month, date.year,
                  clock.hour, clock.minute);
    return text;
}

// `time` must hold a value; the JSON printer tests it first and writes null otherwise.
std::string isoTime(const std::optional<double>& time) {
    const CalendarDate date = DateNumbers::toDate(*time);
    const TimeOfDay clock = DateNumbers::toTime(*time);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d", date.year, date.month, date.day,
                  clock.hour, clock.minute);
    return text;
}

std::string jsonText(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Bytes of multi-byte UTF-8 characters are negative where char is signed; unsigned, they
        // stay above 0x20 and pass through unescaped.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

template <typename T>
std::string jsonOptional(const std::optional<T>& value) {
    return value ? std::to_string(*value) : "null";
}

std::string optionalText(const std::optional<int>& value) {
    return value ? std::to_string(*value) : "-";
}

// Width in characters, not bytes: the names are Czech.
std::size_t width(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace

std::optional<double> ParseCardTime(const std::string& text) {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0;
    const std::string t = trim(text);
    // The length test must come first, since it makes the fixed positions after it safe to index.
    // In "05.03.2024 14:07 hod" the separators sit at 2, 5, 10 and 13, and whatever follows the
    // sixteenth character is ignored.
    if (t.size() < 16 || t[2] != '.' || t[5] != '.' || t[10] != ' ' || t[13] != ':' ||
        !digits(t, 0, 2, day) || !digits(t, 3, 2, month) || !digits(t, 6, 4, year) ||
        !digits(t, 11, 2, hour) || !digits(t, 14, 2, minute)) {
        return std::nullopt;
    }
    const auto date = DateNumbers::fromDate(year, month, day);
    const auto clock = DateNumbers::fromTime(hour, minute, 0);
    // Digits in the right places are not enough: a day or time the converters refuse also gives
    // none.
    if (!date || !clock) {
        return std::nullopt;
    }
    return DateNumbers::combine(*date, *clock);
}

std::vector<ShopStatusRow> ShopStatuses(const MemTable& mtProdejny, double now, int quietDays,
                                        const std::string& centralGuid,
                                        const std::string& scratchFolder,
                                        const std::vector<std::string>* serverNames) {
    // Lives for the whole loop, so cards with the same folder share one reading of it.
    FolderFiles folders(centralGuid, scratchFolder);
    std::vector<ShopStatusRow> rows;
    for (const Record& card : mtProdejny.records()) {
        ShopStatusRow row;
        row.ID = card.asInteger("ID");
        row.Nazev = card.asString("Nazev");
        row.delivery = deliveryOf(card);
        row.ExpSlozka = card.asString("ExpSlozka");
        row.EmailAdr = card.asString("EmailAdr");
        row.NazevSoub = card.asString("NazevSoub");
        row.lastExport = card.asInteger("PoslIDExp");
        row.lastExportTime = ParseCardTime(card.asString("PoslExport"));
        row.lastImport = card.asInteger("PoslIDImp");
        row.lastImportTime = ParseCardTime(card.asString("PoslImport"));
        // The export time matters only when no import time could be read. With neither, the row
        // stays not quiet and the days stay empty.
        if (row.lastImportTime) {
            row.daysSinceLastFile =
                static_cast<int>(std::floor(std::max(0.0, now - *row.lastImportTime)));
            // Compares the unrounded difference: with a limit of 3, an import 3.5 days ago shows 3
            // days and is already quiet, while one exactly 3 days ago is not.
            row.quiet = now - *row.lastImportTime > quietDays;
        } else if (row.lastExportTime) {
            row.quiet = now - *row.lastExportTime > quietDays;
        }
        std::error_code ec;
        // With the error code, a folder that cannot be examined yields false instead of an
        // exception; the count then stays empty, not 0.
        if (row.delivery == "folder" && !row.ExpSlozka.empty() &&
            fs::is_directory(row.ExpSlozka, ec)) {
            int waiting =
                FileNames::findExistingPath(fs::path(row.ExpSlozka) / row.NazevSoub) ? 1 : 0;
            for (const QueuedShopFile& file : folders.of(row.ExpSlozka)) {
                // With transfer 41 imported last, a waiting file 41 is not counted but 42 is;
                // together with the card's own file that makes 2.
                waiting += file.shopId == row.ID && file.transferNumber > row.lastImport ? 1 : 0;
            }
            row.waitingInFolder = waiting;
        }
        // A null list means the server was not asked and leaves the count empty; an empty list
        // gives 0. The card's delivery plays no part here.
        if (serverNames != nullptr) {
            row.waitingOnServer = static_cast<int>(std::count_if(
                serverNames->begin(), serverNames->end(),
                [&row](const std::string& name) { return equalsIgnoreCase(name, row.NazevSoub); }));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void PrintShopStatusText(const std::vector<ShopStatusRow>& rows, bool withServer,
                         std::ostream& out) {
    std::vector<std::vector<std::string>> table;
    std::vector<std::string> header = {"ID",          "Název",       "Doručení",
                                       "Export",      "Exportováno", "Import",
                                       "Importováno", "Dní",         "Čeká ve složce"};
    // The header and every row must add this column under the same condition and at the same
    // place, because `widths` has one entry per header cell.
    if (withServer) {
        header.push_back("Na FTP");
    }
    header.push_back("Stav");
    table.push_back(header);
    for (const ShopStatusRow& row : rows) {
        std::string delivery = row.delivery == "folder" ? "složka " + row.ExpSlozka
                               : row.delivery == "ftp"  ? "FTP " + row.NazevSoub
                                                        : "e-mail " + row.EmailAdr;
        std::vector<std::string> line = {std::to_string(row.ID),
                                         row.Nazev,
                                         delivery,
                                         std::to_string(row.lastExport),
                                         cardTimeText(row.lastExportTime),
                                         std::to_string(row.lastImport),
                                         cardTimeText(row.lastImportTime),
                                         optionalText(row.daysSinceLastFile),
                                         optionalText(row.waitingInFolder)};
        if (withServer) {
            line.push_back(optionalText(row.waitingOnServer));
        }
        line.push_back(row.quiet ? "BEZ SPOJENÍ" : "v pořádku");
        table.push_back(std::move(line));
    }
    std::vector<std::size_t> widths(header.size(), 0);
    for (const auto& line : table) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            widths[i] = std::max(widths[i], width(line[i]));
        }
    }
    for (const auto& line : table) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            out << line[i];
            // The last column gets no padding, so lines carry no trailing spaces. For the others
            // the subtraction cannot go below zero, as `widths` holds each column's maximum.
            if (i + 1 < line.size()) {
                out << std::string(widths[i] - width(line[i]) + 2, ' ');
            }
        }
        out << "\n";
    }
}

void PrintShopStatusJson(const std::vector<ShopStatusRow>& rows, int quietDays, bool withServer,
                         std::ostream& out) {
    const auto quiet =
        std::count_if(rows.begin(), rows.end(), [](const ShopStatusRow& row) { return row.quiet; });
    out << "{\"quietDays\": " << quietDays << ", \"quietShops\": " << quiet << ", \"shops\": [";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ShopStatusRow& row = rows[i];
        auto transfer = [](int number, const std::optional<double>& time) {
            return "{\"number\": " + std::to_string(number) +
                   ", \"time\": " + (time ? "\"" + isoTime(time) + "\"" : std::string("null")) +
                   "}";
        };
        // The separator goes before each object, so no comma follows the last one.
        out << (i == 0 ? "\n  " : ",\n  ") << "{\"id\": " << row.ID
            << ", \"name\": " << jsonText(row.Nazev) << ", \"delivery\": " << jsonText(row.delivery)
            << ", \"folder\": " << jsonText(row.ExpSlozka)
            << ", \"email\": " << jsonText(row.EmailAdr)
            << ", \"file\": " << jsonText(row.NazevSoub)
            << ", \"lastExport\": " << transfer(row.lastExport, row.lastExportTime)
            << ", \"lastImport\": " << transfer(row.lastImport, row.lastImportTime)
            << ", \"daysSinceLastFile\": " << jsonOptional(row.daysSinceLastFile)
            << ", \"waitingInFolder\": " << jsonOptional(row.waitingInFolder);
        if (withServer) {
            out << ", \"waitingOnServer\": " << jsonOptional(row.waitingOnServer);
        }
        out << ", \"quiet\": " << (row.quiet ? "true" : "false") << "}";
    }
    out << (rows.empty() ? "]}\n" : "\n]}\n");
}

}  // namespace velorin::central
