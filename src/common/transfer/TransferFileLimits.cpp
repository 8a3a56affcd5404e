#include "common/transfer/TransferFileLimits.h"

#include <algorithm>
#include <map>
#include <string>

namespace velorin::transfer {

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// MiB rounded up, so that a size just over a bound never reads as the bound.
std::string mebibytes(std::uint64_t bytes) {
    return std::to_string((bytes + kMiB - 1) / kMiB) + " MiB";
}

// The shares, by archive name. Together they exceed the file's bound on
// purpose: one large table may take most of it, not every table at once.
const std::map<std::string, std::size_t>& shares() {
    static const std::map<std::string, std::size_t> table = {
        // central to shop
        {"ImpZas.dat", 128 * kMiB},
        {"ImpAdr.dat", 48 * kMiB},
        {"ImpSady.dat", 32 * kMiB},
        {"ImpPopl.dat", 32 * kMiB},
        {"ImpPla3.dat", 16 * kMiB},
        {"ImpSkl.dat", 8 * kMiB},
        {"ImpSkup.dat", 8 * kMiB},
        {"ImpHlad.dat", 8 * kMiB},
        {"ImpPla2.dat", 8 * kMiB},
        {"ImpASkup.dat", 8 * kMiB},
        // shop to central
        {"ExpPol.dat", 64 * kMiB},
        {"ExpDokl.dat", 48 * kMiB},
        {"ExpPla1.dat", 24 * kMiB},
        {"ExpAdr.dat", 24 * kMiB},
        {"ExpPla3.dat", 16 * kMiB},
        {"ExpSkl.dat", 8 * kMiB},
        {"ExpPla2.dat", 8 * kMiB},
        {"KontrDokl.dat", 1 * kMiB},
    };
    return table;
}

// What the streamed tables of a file may unpack to: each record of
// "ImpZas.dat" takes about 440 bytes, of "ExpDokl.dat" about 450, of
// "ExpPol.dat" about 120, and a table holds at most tablefile::kMaxRecords.
const std::map<std::string, std::uint64_t>& streamedShares() {
    static const std::map<std::string, std::uint64_t> table = {
        // central to shop
        {"ImpZas.dat", std::uint64_t{2048} * kMiB},
        {"ImpAdr.dat", std::uint64_t{512} * kMiB},
        {"ImpSady.dat", std::uint64_t{256} * kMiB},
        {"ImpPopl.dat", std::uint64_t{256} * kMiB},
        // shop to central
        {"ExpDokl.dat", std::uint64_t{1024} * kMiB},
        {"ExpPol.dat", std::uint64_t{512} * kMiB},
        {"ExpAdr.dat", std::uint64_t{512} * kMiB},
        {"ExpPla1.dat", std::uint64_t{256} * kMiB},
    };
    return table;
}

bool streamedIn(Direction direction, const TransferTable& table) {
    return streamedShares().count(table.fileName) > 0 &&
           findByFileName(direction, table.fileName) == &table;
}

std::uint64_t fileUnpackedBytes(Direction direction) {
    return direction == Direction::CentralToShop ? kMaxCentralFileUnpackedBytes
                                                 : kMaxShopFileUnpackedBytes;
}

}  // namespace

bool centralToShopStreamed(const TransferTable& table) {
    return streamedIn(Direction::CentralToShop, table);
}

bool shopToCentralStreamed(const TransferTable& table) {
    return streamedIn(Direction::ShopToCentral, table);
}

bool heldWhole(const TransferTable& table) {
    return !centralToShopStreamed(table) && !shopToCentralStreamed(table);
}

std::uint64_t unpackedShare(const TransferTable& table) {
    if (!heldWhole(table)) {
        return streamedShares().at(table.fileName);
    }
    return tableShare(table);
}

std::size_t fileTableMemory(Direction direction) {
    return direction == Direction::CentralToShop ? kMaxCentralFileTableMemory
                                                 : kMaxShopFileTableMemory;
}

std::size_t tableShare(const TransferTable& table) {
    const auto found = shares().find(table.fileName);
    return found != shares().end() ? found->second : 8 * kMiB;
}

tablefile::ReadLimits tableReadLimits(const TransferTable& table,
                                      tablefile::MemoryBudget& fileBudget) {
    tablefile::ReadLimits limits;
    limits.maxMemoryBytes = tableShare(table);
    limits.shared = shopToCentralStreamed(table) ? nullptr : &fileBudget;
    return limits;
}

ExtractionLimits extractionLimits(Direction direction) {
    ExtractionLimits limits;
    limits.expectedMembers = direction == Direction::CentralToShop
                                 ? centralToShop::archiveMembers()
                                 : shopToCentral::archiveMembers();
    // A table never takes less memory than its file holds bytes (its text at
    // least as long, every record with its handle besides): what may not load
    // need not be unpacked either.
    // A streamed table only needs room on the disk.
    limits.maxMemberBytes = 0;
    for (const auto& entry : shares()) {
        if (const TransferTable* table = findByFileName(direction, entry.first)) {
            const std::uint64_t cap = unpackedShare(*table);
            limits.memberCaps.emplace_back(entry.first, cap);
            limits.maxMemberBytes = std::max<std::uint64_t>(limits.maxMemberBytes, cap);
        }
    }
    limits.memberCaps.emplace_back(std::string(kDescriptorFile), kMaxDescriptorBytes);
    limits.memberCaps.emplace_back(std::string(kMessageFile), kMaxMessageBytes);
    limits.maxTotalBytes = fileUnpackedBytes(direction) + kMaxDescriptorBytes + kMaxMessageBytes;
    return limits;
}

OutcomeText OversizedMembers(const TransferArchive& archive, Direction direction) {
    std::uint64_t tables = 0;
    std::uint64_t heldWholeBytes = 0;
    for (const ArchiveMember& member : archive.members()) {
        const TransferTable* table = findByFileName(direction, member.name);
        if (table == nullptr) {
            continue;  // not a table: the archive's own checks take it
        }
        if (member.size > unpackedShare(*table)) {
            return OutcomeText::failure(TooLargeFileText(
                "tabulka " + table->fileName + " by po rozbalení měla " + mebibytes(member.size) +
                ", jedna tabulka smí mít nejvýše " + mebibytes(unpackedShare(*table))));
        }
        tables += member.size;
        heldWholeBytes += heldWhole(*table) ? member.size : 0;
    }
    if (heldWholeBytes > fileTableMemory(direction)) {
        return OutcomeText::failure(TooLargeFileText(
            "jeho tabulky by po rozbalení měly dohromady " + mebibytes(heldWholeBytes) +
            ", celý soubor smí mít nejvýše " + mebibytes(fileTableMemory(direction))));
    }
    if (tables > fileUnpackedBytes(direction)) {
        return OutcomeText::failure(TooLargeFileText(
            "jeho tabulky by po rozbalení měly dohromady " + mebibytes(tables) +
            ", celý soubor smí mít nejvýše " + mebibytes(fileUnpackedBytes(direction))));
    }
    return OutcomeText::done();
}

std::string TooLargeFileText(const std::string& what) {
    return "Přenosový soubor nelze načíst, protože je příliš velký: " + what + ".";
}

std::string TooLargeTableText(const std::string& fileName, bool wholeFile) {
    Direction direction = Direction::CentralToShop;
    const TransferTable* table = findByFileName(direction, fileName);
    if (table == nullptr) {
        direction = Direction::ShopToCentral;
        table = findByFileName(direction, fileName);
    }
    if (wholeFile) {
        return TooLargeFileText("jeho tabulky by po načtení zabraly v paměti více než " +
                                mebibytes(fileTableMemory(direction)) +
                                ", kolik smí zabrat celý soubor (překročeno při načítání tabulky " +
                                fileName + ")");
    }
    const std::size_t share = table != nullptr ? tableShare(*table) : 8 * kMiB;
    return TooLargeFileText("tabulka " + fileName + " by po načtení zabrala v paměti více než " +
                            mebibytes(share) + " nebo by měla více než " +
                            std::to_string(tablefile::kMaxRecords) +
                            " záznamů, kolik smí mít jedna tabulka");
}

}  // namespace velorin::transfer
