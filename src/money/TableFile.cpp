// Table files: locating, opening, creating and reading the field list.
#include "money/TableFile.h"

#include <sqlite3.h>

#include <set>
#include <system_error>

#include "accounting/TBFTable.h"
#include "common/text/TextCase.h"
#include "money/TableCreation.h"

namespace money {

namespace fs = std::filesystem;

namespace {

// The length test comes first because for a short name such as "AB" size() - 4 would wrap round
// and substr would throw.
bool endsWithDat(const std::string& name) {
    return name.size() >= 4 &&
           velorin::equalsAsciiNoCase(std::string_view(name).substr(name.size() - 4), ".DAT");
}

// The collation in the declaration becomes the default for comparisons and indexes on the column,
// so a connection without it cannot sort or search these texts.
const char* columnDeclaration(FieldType type) {
    switch (type) {
        case FieldType::Text:
        case FieldType::Memo:
            return "TEXT COLLATE VLRNOCASE";
        case FieldType::Integer:
        case FieldType::Boolean:
            return "INTEGER";
        case FieldType::Float:
        case FieldType::Date:
            return "REAL";
        case FieldType::Guid:
            return "BLOB";
    }
    return "TEXT";
}

// SQLite passes byte lengths and promises no terminating NUL, hence the views with explicit sizes.
// Text indexes are stored in this order, so a change to what compareNoCase returns would make
// existing ones wrong.
int collate(void*, int lenA, const void* a, int lenB, const void* b) {
    return velorin::compareNoCase(std::string_view(static_cast<const char*>(a), lenA),
                                  std::string_view(static_cast<const char*>(b), lenB));
}

// Checks a field list for what the engine relies on; returns an error text or "".
std::string schemaProblem(const TableSchema& schema) {
    if (schema.empty())
        return "a table needs at least one field";
    std::set<std::string> seen;
    for (const FieldDef& f : schema) {
        if (f.name.empty())
            return "a field has no name";
        if (f.name.find('+') != std::string::npos)
            return "field name \"" + f.name + "\" contains \"+\"";
        if (f.size < 0 || f.size > 65535)
            return "field \"" + f.name + "\" has an invalid size";
        if (!seen.insert(velorin::foldCase(f.name)).second)
            return "field \"" + f.name + "\" appears twice";
    }
    return {};
}

// The handle owns the statement before the result is looked at. A failure gives an empty handle,
// and the reason stays readable through sqlite3_errmsg.
StatementHandle prepareStatement(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    StatementHandle handle(st);
    if (rc != SQLITE_OK)
        handle.reset();
    return handle;
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Reads and validates the field list; false when the database is not a table.
bool readFields(sqlite3* db, TableSchema& schema) {
    StatementHandle format = prepareStatement(db, "SELECT format FROM velorin_table");
    // A foreign database without this table already fails at the prepare, as does a file that is
    // no database at all, because SQLite reads the file only on first use.
    if (!format || sqlite3_step(format.get()) != SQLITE_ROW ||
        sqlite3_column_int(format.get(), 0) != tablefile::kFormat)
        return false;
    StatementHandle fields = prepareStatement(
        db, "SELECT position, name, type, size FROM velorin_fields ORDER BY position");
    if (!fields)
        return false;
    sqlite3_stmt* st = fields.get();
    bool ok = true;
    // Must start empty: its size is the position expected of the next row.
    schema.clear();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(st, 1);
        const unsigned char* type = sqlite3_column_text(st, 2);
        auto parsed = type ? fieldTypeFromName(reinterpret_cast<const char*>(type)) : std::nullopt;
        // Positions must run 0, 1, 2 without gaps. With rows 0 and 2, the second one finds
        // schema.size() at 1 and the file is rejected.
        if (sqlite3_column_int64(st, 0) != static_cast<sqlite3_int64>(schema.size()) || !name ||
            !parsed || schema.size() > 4000) {
            ok = false;
            break;
        }
        schema.push_back(
            FieldDef{std::string(reinterpret_cast<const char*>(name), sqlite3_column_bytes(st, 1)),
                     *parsed, sqlite3_column_int(st, 3)});
    }
    // A loop ended by a read error leaves rc at something other than SQLITE_DONE; a half-read list
    // must not pass for a shorter table.
    if (!ok || rc != SQLITE_DONE || !schemaProblem(schema).empty())
        return false;
    // Every listed field has its column.
    std::string columns;
    for (std::size_t i = 0; i < schema.size(); ++i)
        columns += (i ? ", " : "") + tablefile::columnName(static_cast<int>(i));
    // Preparing is enough, since SQLite resolves column names at that point; with three fields the
    // text is "SELECT c0, c1, c2 FROM records".
    return prepareStatement(db, "SELECT " + columns + " FROM records") != nullptr;
}

}  // namespace

namespace tablefile {

// Just the last extension counts, so the "X.DAT.creating" of an unfinished CreateTableFile is not
// taken for a table.
bool hasTableExtension(const fs::path& file) {
    return velorin::equalsAsciiNoCase(file.extension().string(), ".DAT");
}

fs::path resolvePath(const std::string& path) {
    fs::path file = endsWithDat(path) ? fs::path(path) : fs::path(path + ".DAT");
    std::error_code ec;
    if (fs::exists(file, ec) || file.filename().empty())
        return file;
    // The accounting system's names are case-insensitive; find "Agenda.dat" for "AGENDA.DAT".
    fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::string wanted = velorin::foldCase(file.filename().string());
    // An unreadable directory ends the loop through ec instead of throwing, and the path is
    // returned as given. Of several names that differ in case alone, the first one listed wins.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (velorin::foldCase(it->path().filename().string()) == wanted)
            return file.has_parent_path() ? dir / it->path().filename() : it->path().filename();
    }
    return file;
}

std::string columnName(int position) {
    return "c" + std::to_string(position);
}

// Use `schema` only with a non-empty handle: a rejected file may leave part of its field list
// there.
DatabaseHandle openDatabase(const fs::path& file, int& status, TableSchema& schema) {
    std::error_code ec;
    auto st = fs::status(file, ec);
    if (ec || !fs::exists(st)) {
        status = kStatusFileNotFound;
        return nullptr;
    }
    if (!fs::is_regular_file(st)) {
        status = kStatusNotATable;
        return nullptr;
    }
    int rc = SQLITE_OK;
    // Without SQLITE_OPEN_CREATE a file that vanishes after the check above is not recreated
    // empty.
    DatabaseHandle handle = openConnection(file, SQLITE_OPEN_READWRITE, rc);
    sqlite3* db = handle.get();
    if (rc != SQLITE_OK) {
        status = kStatusNotATable;
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 10000);
    sqlite3_create_collation_v2(db, kCollation, SQLITE_UTF8, nullptr, collate, nullptr);
    if (!readFields(db, schema)) {
        status = kStatusNotATable;
        return nullptr;
    }
    // Each Post is its own transaction; in WAL mode with synchronous=NORMAL a
    // committed transaction survives a crash of the process (not of the machine).
    exec(db, "PRAGMA synchronous=NORMAL");
    // The stand-in's memory stays the same whatever the size of its tables:
    // no memory map (its pages count against the program for as much of the
    // file as a walk touches: 465 MiB resident for a stock export of a
    // million cards with 256 MiB maps) and a page cache of 2 MiB a
    // connection (about SQLite's own default). The leaves a walk in index order
    // visits in random file order come from the system's file cache instead;
    // the engine bench's seeks and walks and the exports' times do not move
    // measurably (docs/performance.md).
    exec(db, "PRAGMA mmap_size=0");
    // A negative value counts KiB, a positive one pages.
    exec(db, "PRAGMA cache_size=-2048");
    status = kStatusOk;
    return handle;
}

std::string checkIntegrity(const fs::path& file) {
    int status = kStatusOk;
    TableSchema schema;
    const DatabaseHandle handle = openDatabase(file, status, schema);
    if (!handle)
        return status == kStatusFileNotFound ? "no such file" : "not a table file";
    sqlite3* db = handle.get();
    const StatementHandle check = prepareStatement(db, "PRAGMA integrity_check");
    if (!check)
        return sqlite3_errmsg(db);
    std::string problems;
    int rc = SQLITE_ROW;
    // A sound database yields the single row "ok", which is dropped so that the result stays
    // empty.
    while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        const std::string line = text != nullptr ? text : "";
        if (line != "ok")
            problems += (problems.empty() ? "" : "\n") + line;
    }
    // A check that broke off must not look like a sound file, so the error joins the findings.
    if (rc != SQLITE_DONE)
        problems += (problems.empty() ? "" : "\n") + std::string(sqlite3_errmsg(db));
    return problems;
}

}  // namespace tablefile

// Builds the whole table under a temporary name and renames it last, so a failure while building
// leaves an existing table as it was.
void CreateTableFile(const std::string& path, const TableSchema& schema) {
    if (std::string problem = schemaProblem(schema); !problem.empty())
        throw EngineError("Cannot create table " + path + ": " + problem);
    fs::path file = tablefile::resolvePath(path);
    fs::path temp = file;
    temp += ".creating";
    std::error_code ec;
    // Leftovers of an interrupted creation would make CREATE TABLE fail, and SQLite might apply an
    // old journal to the new database.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        fs::remove(temp.string() + suffix, ec);

    int rc = SQLITE_OK;
    DatabaseHandle handle = openConnection(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, rc);
    sqlite3* db = handle.get();
    std::string sql = "CREATE TABLE records(";
    for (std::size_t i = 0; i < schema.size(); ++i) {
        if (i)
            sql += ", ";
        sql += tablefile::columnName(static_cast<int>(i)) + " " + columnDeclaration(schema[i].type);
    }
    sql += ")";
    // The chain stops at the first failure, and a connection that did not open is not touched. WAL
    // has to be set before BEGIN, as SQLite does not switch to it inside a transaction; the mode
    // is stored in the file, so openDatabase need not set it. The 1 inserted as the format must
    // match kFormat.
    bool ok = rc == SQLITE_OK &&
              sqlite3_create_collation_v2(db, tablefile::kCollation, SQLITE_UTF8, nullptr, collate,
                                          nullptr) == SQLITE_OK &&
              exec(db, "PRAGMA journal_mode=WAL") && exec(db, "BEGIN") &&
              exec(db, "CREATE TABLE velorin_table(format INTEGER NOT NULL)") &&
              exec(db, "INSERT INTO velorin_table VALUES(1)") &&
              exec(db,
                   "CREATE TABLE velorin_fields(position INTEGER PRIMARY KEY, name TEXT NOT NULL, "
                   "type TEXT NOT NULL, size INTEGER NOT NULL)") &&
              exec(db, sql.c_str());
    StatementHandle insert;
    if (ok) {
        insert = prepareStatement(db, "INSERT INTO velorin_fields VALUES(?,?,?,?)");
        ok = insert != nullptr;
    }
    sqlite3_stmt* st = insert.get();
    for (std::size_t i = 0; ok && i < schema.size(); ++i) {
        sqlite3_bind_int64(st, 1, static_cast<sqlite3_int64>(i));
        sqlite3_bind_text(st, 2, schema[i].name.data(), static_cast<int>(schema[i].name.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, fieldTypeName(schema[i].type), -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 4, schema[i].size);
        ok = sqlite3_step(st) == SQLITE_DONE;
        // New values can be bound only after a reset.
        sqlite3_reset(st);
    }
    // An open statement would keep the connection from closing fully, and the -wal file would
    // stay.
    insert.reset();
    ok = ok && exec(db, "COMMIT");
    // Fetched now because the message goes away with the connection.
    std::string error = db ? sqlite3_errmsg(db) : "out of memory";
    handle.reset();  // the last connection checkpoints and removes the -wal file
    if (ok) {
        // SQLite finds these files by name: a -wal left from the replaced table would be taken as
        // belonging to the new one.
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            fs::remove(file.string() + suffix, ec);
        // On success rename clears ec, so errors of the removals before it do not count.
        fs::rename(temp, file, ec);
        if (ec)
            error = ec.message();
        ok = !ec;
    }
    if (!ok) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            fs::remove(temp.string() + suffix, ec);
        throw EngineError("Cannot create table " + file.string() + ": " + error);
    }
}

TableSchema ReadTableSchema(const std::string& path) {
    fs::path file = tablefile::resolvePath(path);
    int status = 0;
    TableSchema schema;
    // The returned handle is a temporary, so the connection is released again once the condition
    // has been evaluated.
    if (!tablefile::openDatabase(file, status, schema))
        throw EngineError("Not a table: " + file.string());
    return schema;
}

}  // namespace money
