#include "common/transfer/TransferInspector.h"

#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/archive/TransferArchive.h"
#include "common/table/MemTable.h"
#include "common/table/TableFile.h"
#include "common/table/TableText.h"
#include "common/text/Codec.h"
#include "common/transfer/TransferTables.h"

namespace velorin::transfer {

namespace {

namespace fs = std::filesystem;

// Members are read into memory for inspection; larger ones are reported.
constexpr std::uint64_t kMaxMemberBytes = 512u << 20;

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
    return out;
}

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           lower(text.substr(text.size() - suffix.size())) == lower(suffix);
}

enum class FileKind { Zip, Table, Unknown };

FileKind detectKind(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char head[8] = {};
    in.read(head, sizeof head);
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got >= 4 && head[0] == 'P' && head[1] == 'K' &&
        ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6))) {
        return FileKind::Zip;
    }
    if (got == sizeof head && std::memcmp(head, tablefile::kMagic, sizeof head) == 0) {
        return FileKind::Table;
    }
    return FileKind::Unknown;
}

// Windows-1250 text with CR LF line ends, shown as UTF-8 lines indented by two.
std::string showText(std::string_view bytes) {
    std::string text = fromWin1250(bytes);
    std::string out;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        out += "  " + line + "\n";
    }
    return out;
}

// The value of key `key` in section "MAIN" of descriptor text, if present.
std::optional<std::string> descriptorValue(std::string_view bytes, std::string_view key) {
    std::istringstream in(fromWin1250(bytes));
    std::string line;
    bool inMain = false;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.pop_back();
        }
        if (!line.empty() && line.front() == '[') {
            inMain = lower(line) == "[main]";
            continue;
        }
        const auto eq = line.find('=');
        if (inMain && eq != std::string::npos && lower(line.substr(0, eq)) == lower(key)) {
            return line.substr(eq + 1);
        }
    }
    return std::nullopt;
}

void describeTable(const MemTable& table, std::ostream& out) {
    out << "  fields (" << table.fieldCount() << "):\n";
    for (std::size_t f = 0; f < table.fieldCount(); ++f) {
        out << "    " << (f + 1) << "\t" << describeField(table.fieldDef(f)) << "\n";
    }
    out << "  records: " << table.recordCount() << "\n";
}

const ArchiveMember* findMember(const TransferArchive& archive, std::string_view name) {
    for (const ArchiveMember& m : archive.members()) {
        if (lower(m.name) == lower(name)) {
            return &m;
        }
    }
    return nullptr;
}

std::optional<Direction> directionOf(const TransferArchive& archive,
                                     const std::optional<std::string>& typ) {
    if (typ == "CEN>PROD") {
        return Direction::CentralToShop;
    }
    if (typ == "PROD>CEN") {
        return Direction::ShopToCentral;
    }
    for (const ArchiveMember& m : archive.members()) {
        if (findByFileName(Direction::CentralToShop, m.name) != nullptr) {
            return Direction::CentralToShop;
        }
        if (findByFileName(Direction::ShopToCentral, m.name) != nullptr) {
            return Direction::ShopToCentral;
        }
    }
    return std::nullopt;
}

int inspectArchive(const fs::path& file, std::ostream& out) {
    std::vector<std::string> problems;
    std::optional<TransferArchive> opened;
    try {
        opened.emplace(file);
    } catch (const ArchiveError& e) {
        out << "PROBLEMS:\n  " << e.what() << "\n";
        return kInspectUnreadable;
    }
    const TransferArchive& archive = *opened;
    out << "Transfer file: " << file.string() << "\n\nMembers (" << archive.members().size()
        << "):\n";
    for (const ArchiveMember& m : archive.members()) {
        out << "  " << m.name << "\t" << m.size << " bytes\t" << m.compressedSize
            << " compressed\n";
    }
    for (const std::string& name : archive.unsafeMembers()) {
        problems.push_back("unsafe member name \"" + name +
                           "\": the bridges refuse the file as damaged");
    }

    auto readMember = [&](const ArchiveMember& m) -> std::optional<std::string> {
        try {
            return archive.read(m.name, kMaxMemberBytes);
        } catch (const ArchiveError& e) {
            problems.push_back(e.what());
            return std::nullopt;
        }
    };

    std::optional<std::string> typ;
    out << "\nDescriptor " << kDescriptorFile << ":\n";
    if (const ArchiveMember* m = findMember(archive, kDescriptorFile)) {
        if (auto bytes = readMember(*m)) {
            out << showText(*bytes);
            typ = descriptorValue(*bytes, "Typ");
            if (!typ) {
                problems.push_back("the descriptor has no key Typ in section MAIN");
            } else if (*typ != "CEN>PROD" && *typ != "PROD>CEN") {
                problems.push_back("the descriptor's Typ \"" + *typ +
                                   "\" is neither CEN>PROD nor PROD>CEN");
            }
        }
    } else {
        out << "  (missing)\n";
        problems.push_back("the descriptor " + std::string(kDescriptorFile) + " is missing");
    }

    out << "\nMessage " << kMessageFile << ":\n";
    if (const ArchiveMember* m = findMember(archive, kMessageFile)) {
        if (auto bytes = readMember(*m)) {
            out << (bytes->empty() ? std::string("  (empty)\n") : showText(*bytes));
        }
    } else {
        out << "  (missing)\n";
        problems.push_back("the message file " + std::string(kMessageFile) + " is missing");
    }

    const std::optional<Direction> direction = directionOf(archive, typ);
    out << "\nDirection: "
        << (!direction ? "unknown"
                       : (*direction == Direction::CentralToShop ? "central to shop (CEN>PROD)"
                                                                 : "shop to central (PROD>CEN)"))
        << "\n";
    if (direction) {
        const auto& tables = *direction == Direction::CentralToShop
                                 ? centralToShop::tablesInArchiveOrder()
                                 : shopToCentral::tablesInArchiveOrder();
        for (const TransferTable* t : tables) {
            if (findMember(archive, t->fileName) == nullptr) {
                problems.push_back("the table " + t->fileName + " (" + t->tableName +
                                   ") is missing");
            }
        }
    }

    for (const ArchiveMember& m : archive.members()) {
        if (!endsWithNoCase(m.name, ".dat") || !TransferArchive::isSafeMemberName(m.name)) {
            continue;
        }
        const TransferTable* declared = direction ? findByFileName(*direction, m.name) : nullptr;
        out << "\nTable " << m.name;
        if (declared != nullptr) {
            out << " (" << declared->tableName << ")";
        }
        out << ":\n";
        const auto bytes = readMember(m);
        if (!bytes) {
            continue;
        }
        try {
            const MemTable table = MemTable::fromBuffer(*bytes);
            describeTable(table, out);
            if (declared != nullptr) {
                MemTable check = declared->create();
                check.loadFromBuffer(*bytes);
            }
        } catch (const TableError& e) {
            out << "  does not load: " << e.what() << "\n";
            problems.push_back(m.name + " does not load: " + e.what());
        }
    }

    if (problems.empty()) {
        out << "\nNo problems found.\n";
        return kInspectOk;
    }
    out << "\nPROBLEMS:\n";
    for (const std::string& p : problems) {
        out << "  " << p << "\n";
    }
    return kInspectProblems;
}

int inspectTableFile(const fs::path& file, std::ostream& out) {
    out << "Table file: " << file.string() << "\n";
    try {
        const MemTable table = MemTable::fromFile(file);
        describeTable(table, out);
    } catch (const TableError& e) {
        out << "\nPROBLEMS:\n  " << e.what() << "\n";
        return kInspectProblems;
    }
    // The shop registry keeps its layout version in a four-byte marker beside it.
    if (lower(file.filename().string()) == "vlrprodc.tld") {
        const fs::path marker = file.parent_path() / "VlrPC#.tld";
        std::ifstream in(marker, std::ios::binary);
        unsigned char b[5] = {};
        in.read(reinterpret_cast<char*>(b), sizeof b);
        if (!in.is_open() && in.gcount() == 0) {
            out << "  version marker VlrPC#.tld: missing\n";
        } else if (in.gcount() != 4) {
            out << "  version marker VlrPC#.tld: not four bytes\n";
        } else {
            const std::uint32_t version =
                b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
            out << "  version marker VlrPC#.tld: " << version << "\n";
        }
    }
    return kInspectOk;
}

}  // namespace

int inspectFile(const fs::path& file, std::ostream& out) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        out << "PROBLEMS:\n  " << file.string() << " does not exist or is not a file\n";
        return kInspectUnreadable;
    }
    switch (detectKind(file)) {
        case FileKind::Zip:
            return inspectArchive(file, out);
        case FileKind::Table:
            return inspectTableFile(file, out);
        case FileKind::Unknown:
            break;
    }
    out << "PROBLEMS:\n  " << file.string()
        << " is neither a transfer file (ZIP) nor a table file\n";
    return kInspectUnreadable;
}

int printTable(const fs::path& file, std::string_view table, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        err << file.string() << " does not exist or is not a file\n";
        return kInspectUnreadable;
    }
    try {
        switch (detectKind(file)) {
            case FileKind::Table: {
                if (table != "-" && lower(table) != lower(file.filename().string())) {
                    err << file.string() << " is a single table file: give \"-\" as the table\n";
                    return kInspectProblems;
                }
                writeTableText(MemTable::fromFile(file), out);
                return kInspectOk;
            }
            case FileKind::Zip: {
                const TransferArchive archive(file);
                std::string member(table);
                if (findMember(archive, member) == nullptr) {
                    // A table name such as mtExpZas: its file in this direction.
                    const std::optional<Direction> direction = directionOf(archive, std::nullopt);
                    const auto* tables = !direction ? nullptr
                                         : *direction == Direction::CentralToShop
                                             ? &centralToShop::tablesInArchiveOrder()
                                             : &shopToCentral::tablesInArchiveOrder();
                    for (const TransferTable* t :
                         tables ? *tables : std::vector<const TransferTable*>{}) {
                        if (lower(t->tableName) == lower(table)) {
                            member = t->fileName;
                        }
                    }
                }
                const ArchiveMember* m = findMember(archive, member);
                if (m == nullptr) {
                    err << "The transfer file has no table " << table << "\n";
                    return kInspectProblems;
                }
                writeTableText(MemTable::fromBuffer(archive.read(m->name, kMaxMemberBytes)), out);
                return kInspectOk;
            }
            case FileKind::Unknown:
                break;
        }
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return kInspectProblems;
    }
    err << file.string() << " is neither a transfer file (ZIP) nor a table file\n";
    return kInspectUnreadable;
}

}  // namespace velorin::transfer
