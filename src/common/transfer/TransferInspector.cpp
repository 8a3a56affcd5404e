/*
 * Reports on a transfer archive or a single table file, or prints one of its tables as text, and
 * turns what it finds into an exit code. Both entry points, inspectFile and printTable, sort the
 * file by its leading bytes with detectKind before anything else. For an archive the direction
 * must be settled first, because the extraction limits, the declared tables and the memory budget
 * depend on it; then the members are unpacked into a ScratchFolder and the tables are read from
 * there. While an archive report is written, its problems gather in one list, which is printed
 * last. A table that does not load is one more problem and does not stop the rest.
 */
#include "common/transfer/TransferInspector.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/archive/TransferArchive.h"
#include "common/table/MemTable.h"
#include "common/table/TableFile.h"
#include "common/table/TableFileReader.h"
#include "common/table/TableText.h"
#include "common/text/Codec.h"
#include "common/text/TextCase.h"
#include "common/transfer/TransferFileLimits.h"
#include "common/transfer/TransferFileLoading.h"
#include "common/transfer/TransferTables.h"
#include "common/transfer/TransferValueRules.h"

namespace velorin::transfer {

namespace {

namespace fs = std::filesystem;

// The size test must come first: for a text shorter than the suffix the subtraction would wrap
// round and substr would throw. For "x.DAT" and ".dat" it compares from position 5 - 4 = 1, so
// ".DAT" matches.
bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           equalsAsciiNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// What the leading bytes say a file is. The file's extension plays no part, so a renamed file is
// still recognised.
enum class FileKind { Zip, Table, Unknown };

// A file that cannot be opened or is too short gives a small byte count and so ends up as Unknown;
// nothing is thrown.
FileKind detectKind(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char head[8] = {};
    in.read(head, sizeof head);
    // The count actually read guards both tests below, since the unread part of head is only
    // zeros.
    const auto got = static_cast<std::size_t>(in.gcount());
    // "PK" 3 4 starts the first member of a ZIP file, while "PK" 5 6 is the end record, which
    // comes first when the archive has no members. An empty archive is therefore still inspected
    // as one and its missing members are reported.
    if (got >= 4 && head[0] == 'P' && head[1] == 'K' &&
        ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6))) {
        return FileKind::Zip;
    }
    // The table mark is compared over all eight bytes, so a file cut off inside it is not taken
    // for a table.
    if (got == sizeof head && std::memcmp(head, tablefile::kMagic, sizeof head) == 0) {
        return FileKind::Table;
    }
    return FileKind::Unknown;
}

// Windows-1250 text with CR LF line ends, shown as UTF-8 lines indented by
// two, control characters escaped so that a file cannot steer the terminal.
std::string showText(std::string_view bytes) {
    std::string text = fromWin1250(bytes);
    std::string out;
    std::string line;
    // The text is split before it is escaped. Escaping it whole would catch the line ends too, and
    // the lines could no longer be told apart.
    std::istringstream in(text);
    while (std::getline(in, line)) {
        // getline takes only the LF away, so the CR is dropped here; otherwise it would be escaped
        // and shown at the end of each line.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        out += "  " + escapeCellText(line) + "\n";
    }
    return out;
}

// The whole of a small file.
std::string readSmallFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The field list a table file declares, read from its header only.
std::optional<TableLayout> fileLayout(const fs::path& file) {
    // The largest header: 4096 definitions of at most 259 bytes each.
    constexpr std::size_t kMaxHeader = 24 + std::size_t{tablefile::kMaxFields} * 259;
    // The file is opened again and only its start is read, so the fields can be shown even when
    // the records after the header are damaged.
    std::ifstream in(file, std::ios::binary);
    std::string head(kMaxHeader, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // Cut to what was read, so that readLayout does not see the zero filling as part of a short
    // file.
    head.resize(static_cast<std::size_t>(in.gcount()));
    try {
        return tablefile::readLayout(head);
    } catch (const TableError&) {
        return std::nullopt;
    }
}

// A folder of its own under the system's temporary folder, removed with it.
class ScratchFolder {
  public:
    // Both creating the name and creating the folder can throw. The destructor does not run then,
    // so callers create the object inside a try block.
    ScratchFolder() {
        std::random_device random;
        path_ = fs::temp_directory_path() /
                ("vlrinspect-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(path_);
    }
    // Uses the form of remove_all that reports through an error code: an exception from a
    // destructor, perhaps during another exception, would end the program. A folder that cannot be
    // removed is left behind.
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // Not copyable, because two objects with the same path would both remove the folder, the first
    // while the other still used it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// A reader's message without the unpacked file's path, which means nothing
// to the reader of the message.
std::string withoutScratchPath(std::string message, const fs::path& unpacked) {
    // Looks for the path exactly as " (path)" and cuts the message from there to its end, so text
    // after the path goes too. A message without it is returned unchanged.
    if (const auto at = message.find(" (" + unpacked.string() + ")"); at != std::string::npos) {
        message.erase(at);
    }
    return message;
}

// The value of key `key` in section "MAIN" of descriptor text, if present.
std::optional<std::string> descriptorValue(std::string_view bytes, std::string_view key) {
    std::istringstream in(fromWin1250(bytes));
    std::string line;
    bool inMain = false;
    while (std::getline(in, line)) {
        // Trailing spaces go as well as the CR, so "[MAIN] " still counts as the section line and
        // a value carries no spaces at its end.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.pop_back();
        }
        if (!line.empty() && line.front() == '[') {
            // Each section line sets the flag anew, so keys of a later section are not taken for
            // those of MAIN.
            inMain = equalsAsciiNoCase(line, "[main]");
            continue;
        }
        const auto eq = line.find('=');
        // The key must fill everything before the first "=", compared without regard to case:
        // "typ=CEN>PROD" gives "CEN>PROD" for "Typ", but "Typ =CEN>PROD" does not match because of
        // the space. The first match wins, and further "=" signs stay in the value.
        if (inMain && eq != std::string::npos &&
            equalsAsciiNoCase(std::string_view(line).substr(0, eq), key)) {
            return line.substr(eq + 1);
        }
    }
    return std::nullopt;
}

// Fields are numbered from 1 in the order of the layout. Names are escaped because a layout may
// come straight from the file's own header.
void describeLayout(const TableLayout& layout, std::ostream& out) {
    out << "  fields (" << layout.size() << "):\n";
    for (std::size_t f = 0; f < layout.size(); ++f) {
        out << "    " << (f + 1) << "\t" << escapeCellText(describeField(layout[f])) << "\n";
    }
}

// For a table already loaded whole; describeTableFile prints the same lines for one that is read
// through.
void describeTable(const MemTable& table, std::ostream& out) {
    describeLayout(table.layout(), out);
    out << "  records: " << table.recordCount() << "\n";
}

// Any table file, by its own field list, read through a record at a time:
// its fields and record count once it has read to its end. Throws TableError.
void describeTableFile(const fs::path& file, std::ostream& out) {
    // The header is read once for the field list and the reader then opens the file with that same
    // list, so any fields are accepted here.
    TableFileReader reader(file, TableFileReader::fileLayout(file));
    MemTable buffer(reader.layout());
    while (reader.next(buffer)) {
        // Emptying the buffer after each record keeps memory at one record however long the file
        // is; the count therefore comes from the reader and not from the buffer.
        buffer.emptyTable();
    }
    // Printed only after the loop. If the reader throws, nothing has been written yet, and
    // inspectArchive can list the fields from the header without showing them twice.
    describeLayout(reader.layout(), out);
    out << "  records: " << reader.recordsRead() << "\n";
}

// Member names are compared without regard to case and the first match wins. The result points
// into the archive's member list, so it must not be used after the archive is gone; null means no
// such member.
const ArchiveMember* findMember(const TransferArchive& archive, std::string_view name) {
    for (const ArchiveMember& m : archive.members()) {
        if (equalsAsciiNoCase(m.name, name)) {
            return &m;
        }
    }
    return nullptr;
}

// The descriptor's value decides if it is one of the two known texts, matched exactly. Otherwise
// the first member that bears the file name of a declared table decides: ImpZas.dat means central
// to shop, ExpDokl.dat shop to central. No declared file name occurs in both directions, so the
// order of the two lookups does not matter. Empty if neither way gives an answer.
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

// Works through the archive in a fixed order: members, descriptor, direction, limits, missing
// members, then the unpacked message and tables. Only an archive that does not open ends the
// report early; later failures are added to the problems and the report goes on.
int inspectArchive(const fs::path& file, std::ostream& out) {
    std::vector<std::string> problems;
    // Optional so that the archive can be opened inside the try block and still be used after it.
    std::optional<TransferArchive> opened;
    try {
        opened.emplace(file);
    } catch (const ArchiveError& e) {
        out << "PROBLEMS:\n  " << escapeCellText(e.what()) << "\n";
        return kInspectUnreadable;
    }
    const TransferArchive& archive = *opened;
    out << "Transfer file: " << escapeCellText(file.string()) << "\n\nMembers ("
        << archive.members().size() << "):\n";
    for (const ArchiveMember& m : archive.members()) {
        out << "  " << escapeCellText(m.name) << "\t" << m.size << " bytes\t" << m.compressedSize
            << " compressed\n";
    }

    // The descriptor tells the direction, and with it what the file may hold.
    // It is read within the bridges' cap for it, as everything below is.
    std::optional<std::string> typ;
    std::optional<std::string> descriptor;
    // A descriptor that is too large or damaged becomes a problem and leaves typ empty, so the
    // direction is then sought from the member names.
    if (const ArchiveMember* m = findMember(archive, kDescriptorFile)) {
        try {
            descriptor = archive.read(m->name, kMaxDescriptorBytes);
            typ = descriptorValue(*descriptor, "Typ");
        } catch (const ArchiveError& e) {
            problems.push_back(e.what());
        }
    }
    const std::optional<Direction> direction = directionOf(archive, typ);
    // Without a direction there is no declared set of tables to derive limits from, so a default
    // ExtractionLimits is used. The same limits serve the check here and the unpacking below.
    const ExtractionLimits limits = direction ? extractionLimits(*direction) : ExtractionLimits{};
    for (const std::string& p : archive.problems(limits)) {
        problems.push_back(p + ": the bridges refuse the file");
    }
    if (direction) {
        // Checked before unpacking, from the archive and the direction alone, so a file over the
        // bound is reported even if it is never unpacked.
        if (const OutcomeText fits = OversizedMembers(archive, *direction); failed(fits)) {
            problems.push_back("the bridges refuse the file as too large: " + fits.error);
        }
    }

    out << "\nDescriptor " << kDescriptorFile << ":\n";
    // A descriptor that is there but could not be read prints nothing under this heading: the
    // reason is already among the problems, and it must not be called missing.
    if (findMember(archive, kDescriptorFile) == nullptr) {
        out << "  (missing)\n";
        problems.push_back("the descriptor " + std::string(kDescriptorFile) + " is missing");
    } else if (descriptor) {
        out << showText(*descriptor);
        if (!typ) {
            problems.push_back("the descriptor has no key Typ in section MAIN");
        } else if (*typ != "CEN>PROD" && *typ != "PROD>CEN") {
            // A wrong Typ is reported even if the member names gave a direction, so the report can
            // show both this problem and a known direction.
            problems.push_back("the descriptor's Typ \"" + *typ +
                               "\" is neither CEN>PROD nor PROD>CEN");
        }
    }

    out << "\nDirection: "
        << (!direction ? "unknown"
                       : (*direction == Direction::CentralToShop ? "central to shop (CEN>PROD)"
                                                                 : "shop to central (PROD>CEN)"))
        << "\n";
    if (direction) {
        const auto& tables = *direction == Direction::CentralToShop
                                 ? centralToShop::tablesInArchiveOrder()
                                 : shopToCentral::tablesInArchiveOrder();
        // Only a known direction has a list of tables to expect; with an unknown one no table is
        // called missing.
        for (const TransferTable* t : tables) {
            if (findMember(archive, t->fileName) == nullptr) {
                problems.push_back("the table " + t->fileName + " (" + t->tableName +
                                   ") is missing");
            }
        }
    }
    if (findMember(archive, kMessageFile) == nullptr) {
        problems.push_back("the message file " + std::string(kMessageFile) + " is missing");
    }

    // Unpacked as a bridge unpacks it, and only when a bridge would: every
    // table is then read from its file within the reader's limits.
    std::optional<ScratchFolder> unpacked;
    try {
        unpacked.emplace();
        archive.extractAll(unpacked->path(), limits);
    } catch (const std::exception& e) {
        // When the limits were the reason, their problems are already in the list, so the
        // exception is added only if it tells something new, such as a full disk.
        if (archive.problems(limits).empty()) {
            problems.push_back(std::string("the file cannot be unpacked: ") + e.what());
        }
        out << "\nNot unpacked: the tables are not read.\n";
        // Drops the folder with whatever was unpacked before the failure, and the empty optional
        // makes the code below skip the message and the tables.
        unpacked.reset();
    }
    if (unpacked) {
        out << "\nMessage " << kMessageFile << ":\n";
        if (const ArchiveMember* m = findMember(archive, kMessageFile)) {
            const std::string bytes = readSmallFile(unpacked->path() / m->name);
            out << (bytes.empty() ? std::string("  (empty)\n") : showText(bytes));
        } else {
            out << "  (missing)\n";
        }
        // The tables a bridge holds whole are read one at a time here, but
        // charged to one budget as the bridge, which holds them all at once,
        // charges them; the others are read through as their receiver reads them.
        tablefile::MemoryBudget fileBudget(
            fileTableMemory(direction.value_or(Direction::CentralToShop)));
        for (const ArchiveMember& m : archive.members()) {
            if (!endsWithNoCase(m.name, ".dat")) {
                continue;
            }
            // Null for a ".dat" member that the direction does not declare, and for each one when
            // the direction is unknown. Such a file is read by its own field list, without value
            // rules.
            const TransferTable* declared =
                direction ? findByFileName(*direction, m.name) : nullptr;
            out << "\nTable " << escapeCellText(m.name);
            if (declared != nullptr) {
                out << " (" << declared->tableName << ")";
            }
            out << ":\n";
            const fs::path path = unpacked->path() / m.name;
            try {
                // A declared table is read against its layout, so a file of
                // other fields is refused at its header.
                if (declared != nullptr && !heldWhole(*declared)) {
                    // Read through as its receiver reads it, never held whole.
                    const TableReadThrough read = ReadTransferTableRecords(path, *declared);
                    describeLayout(declared->layout, out);
                    out << "  records: " << read.records << "\n";
                    if (read.problem) {
                        const std::string text = ValueProblemText(*read.problem);
                        out << "  refused: " << escapeCellText(text) << "\n";
                        problems.push_back(m.name + ": the bridges refuse the file: " + text);
                    }
                } else if (declared != nullptr) {
                    // Lives only for this turn of the loop, so one whole table at a time is in
                    // memory here.
                    MemTable table = declared->create();
                    table.loadFromFile(path, tableReadLimits(*declared, fileBudget));
                    describeTable(table, out);
                    if (const auto bad = FindValueProblem(table, *declared)) {
                        const std::string text = ValueProblemText(*bad);
                        out << "  refused: " << escapeCellText(text) << "\n";
                        problems.push_back(m.name + ": the bridges refuse the file: " + text);
                    }
                } else {
                    describeTableFile(path, out);
                }
            } catch (const TableError& e) {
                // None of the three readings prints fields before it has succeeded, so they are
                // shown here from the header, if the header itself can be read.
                if (const auto layout = fileLayout(path)) {
                    describeLayout(*layout, out);
                }
                std::string reason = withoutScratchPath(e.what(), path);
                // The reader's detail, then what the bridges say about a file over the bound.
                if (const auto* tooLarge = dynamic_cast<const TableFileTooLarge*>(&e)) {
                    reason += " (" + TooLargeTableText(m.name, tooLarge->wholeBudget()) + ")";
                }
                reason = escapeCellText(reason);
                out << "  does not load: " << reason << "\n";
                problems.push_back(m.name + " does not load: " + reason);
            }
        }
    }

    // Any single problem changes the exit code, including those found before unpacking.
    if (problems.empty()) {
        out << "\nNo problems found.\n";
        return kInspectOk;
    }
    out << "\nPROBLEMS:\n";
    for (const std::string& p : problems) {
        out << "  " << escapeCellText(p) << "\n";
    }
    return kInspectProblems;
}

// A table file on its own has no direction and no declaration, so it is read by its own field list
// and its values are not held against rules.
int inspectTableFile(const fs::path& file, std::ostream& out) {
    out << "Table file: " << file.string() << "\n";
    try {
        describeTableFile(file, out);
    } catch (const TableError& e) {
        out << "\nPROBLEMS:\n  " << e.what() << "\n";
        return kInspectProblems;
    }
    // The shop registry keeps its layout version in a four-byte marker beside it.
    if (equalsAsciiNoCase(file.filename().string(), "vlrprodc.tld")) {
        const fs::path marker = file.parent_path() / "VlrPC#.tld";
        std::ifstream in(marker, std::ios::binary);
        // One byte more than the marker should have: a longer file then gives a count of 5 and is
        // told apart from a proper one.
        unsigned char b[5] = {};
        in.read(reinterpret_cast<char*>(b), sizeof b);
        if (!in.is_open() && in.gcount() == 0) {
            out << "  version marker VlrPC#.tld: missing\n";
        } else if (in.gcount() != 4) {
            out << "  version marker VlrPC#.tld: not four bytes\n";
        } else {
            // The lowest byte comes first: the bytes 2, 1, 0, 0 give 2 + 256 = 258. The last byte
            // is made unsigned before the shift, because a value of 128 or more moved up by 24
            // bits does not fit a signed int.
            const std::uint32_t version =
                b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
            out << "  version marker VlrPC#.tld: " << version << "\n";
        }
    }
    // The marker is only reported; a missing or odd one does not change the result.
    return kInspectOk;
}

}  // namespace

int inspectFile(const fs::path& file, std::ostream& out) {
    std::error_code ec;
    // With an error code the test does not throw: a missing file or a folder simply gives false.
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

// Only table text goes to out and messages go to err, so the output can be redirected to a file.
// Failures while opening, unpacking or reading are caught here and become kInspectProblems.
int printTable(const fs::path& file, std::string_view table, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        err << file.string() << " does not exist or is not a file\n";
        return kInspectUnreadable;
    }
    try {
        switch (detectKind(file)) {
            case FileKind::Table: {
                // A table name such as mtExpZas is refused here, because a single file does not
                // tell which table it is.
                if (table != "-" && !equalsAsciiNoCase(table, file.filename().string())) {
                    err << file.string() << " is a single table file: give \"-\" as the table\n";
                    return kInspectProblems;
                }
                TableFileReader reader(file, TableFileReader::fileLayout(file));
                writeTableText(reader, out);
                return kInspectOk;
            }
            case FileKind::Zip: {
                const TransferArchive archive(file);
                std::string member(table);
                // The descriptor is not read, so the direction comes from the member names alone.
                const std::optional<Direction> direction = directionOf(archive, std::nullopt);
                // A member name goes before a table name. The direction matters for the latter:
                // mtExpSkl is ImpSkl.dat from central to shop but ExpSkl.dat from shop to central.
                if (findMember(archive, member) == nullptr) {
                    // A table name such as mtExpZas: its file in this direction.
                    const auto* tables = !direction ? nullptr
                                         : *direction == Direction::CentralToShop
                                             ? &centralToShop::tablesInArchiveOrder()
                                             : &shopToCentral::tablesInArchiveOrder();
                    // An unknown direction gives an empty list, so member keeps the text as given
                    // and the second search below finds nothing.
                    for (const TransferTable* t :
                         tables ? *tables : std::vector<const TransferTable*>{}) {
                        if (equalsAsciiNoCase(t->tableName, table)) {
                            member = t->fileName;
                        }
                    }
                }
                const ArchiveMember* m = findMember(archive, member);
                if (m == nullptr) {
                    err << "The transfer file has no table " << table << "\n";
                    return kInspectProblems;
                }
                // Unpacked and read as a bridge would, within the same limits.
                ScratchFolder unpacked;
                archive.extractAll(unpacked.path(),
                                   direction ? extractionLimits(*direction) : ExtractionLimits{});
                const fs::path path = unpacked.path() / m->name;
                // The reader lives in this inner block and so closes the file before the
                // ScratchFolder is removed, which matters on Windows, where an open file may not
                // be deletable. Catching here also allows the temporary path to be cut from the
                // message.
                try {
                    TableFileReader reader(path, TableFileReader::fileLayout(path));
                    writeTableText(reader, out);
                } catch (const TableError& e) {
                    err << escapeCellText(withoutScratchPath(e.what(), path)) << "\n";
                    return kInspectProblems;
                }
                return kInspectOk;
            }
            case FileKind::Unknown:
                break;
        }
    } catch (const std::exception& e) {
        err << escapeCellText(e.what()) << "\n";
        return kInspectProblems;
    }
    err << file.string() << " is neither a transfer file (ZIP) nor a table file\n";
    return kInspectUnreadable;
}

}  // namespace velorin::transfer
