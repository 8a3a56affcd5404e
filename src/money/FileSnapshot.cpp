// The snapshot over SQLite table files (through the backup API) and plain files.
#include "accounting/FileSnapshot.h"

#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <system_error>

#include "money/SqliteHandles.h"
#include "money/TableFile.h"

namespace money {

namespace fs = std::filesystem;

namespace {

// The values are the letters stored in the list file. Changing one would make readList skip the
// entries of lists already written.
enum class Kind : char { Table = 'T', File = 'F', Missing = 'M' };

// One protected path. copyName is a bare file name inside the snapshot folder and stays empty for
// Missing; protect stores original as an absolute, normalized path and finds repeated calls by it.
struct Entry {
    Kind kind;
    std::string copyName;
    fs::path original;
};

// Copies one SQLite database into another with the backup API; the
// destination is replaced page by page inside its own transaction, so a
// reader of it sees either the old or the new contents. False when either
// side is not a database or refuses.
bool backupDatabase(const fs::path& from, const fs::path& to, std::string& error) {
    int sourceRc = SQLITE_OK;
    int targetRc = SQLITE_OK;
    const DatabaseHandle source = openConnection(from, SQLITE_OPEN_READWRITE, sourceRc);
    if (sourceRc != SQLITE_OK) {
        // When SQLite cannot allocate a connection the handle is empty, so there is nothing to ask
        // for a message.
        error = source ? sqlite3_errmsg(source.get()) : "out of memory";
        return false;
    }
    const DatabaseHandle target =
        openConnection(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, targetRc);
    if (targetRc != SQLITE_OK) {
        error = target ? sqlite3_errmsg(target.get()) : "out of memory";
        return false;
    }
    // A lock held by another connection is waited for, up to 5000 milliseconds, before the copy
    // gives up.
    sqlite3_busy_timeout(source.get(), 5000);
    sqlite3_busy_timeout(target.get(), 5000);
    bool ok = false;
    if (sqlite3_backup* backup = sqlite3_backup_init(target.get(), "main", source.get(), "main")) {
        const int step = sqlite3_backup_step(backup, -1);
        // The step of -1 asks for all pages at once, so only SQLITE_DONE is success. finish stands
        // first because it must run in either case to release the backup, and step is still
        // checked because finish does not report a step that met a busy database.
        ok = sqlite3_backup_finish(backup) == SQLITE_OK && step == SQLITE_DONE;
    }
    if (!ok)
        error = sqlite3_errmsg(target.get());
    return ok;
}

// A database file that SQLite can read (the first page is readable).
bool isDatabase(const fs::path& file) {
    // Opening alone does not read the file, so the query is what makes SQLite look at its header.
    int rc = SQLITE_OK;
    const DatabaseHandle db = openConnection(file, SQLITE_OPEN_READONLY, rc);
    return rc == SQLITE_OK && sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_master", nullptr,
                                           nullptr, nullptr) == SQLITE_OK;
}

// The -wal and -shm files belong to the database of that name and must not be left for a new file
// that takes its place. Errors are ignored, including that of a file that is not there.
void removeWithSidecars(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
    fs::remove(fs::path(file.string() + "-wal"), ignored);
    fs::remove(fs::path(file.string() + "-shm"), ignored);
}

void copyBytes(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec)
        throw SnapshotError("cannot copy " + from.string() + " to " + to.string() + ": " +
                            ec.message());
}

class FolderSnapshot final : public FileSnapshot {
  public:
    // Entries of a list already in the folder are taken over, so a snapshot left by an earlier run
    // can still be restored.
    explicit FolderSnapshot(fs::path folder) : folder_(std::move(folder)) { readList(); }

    // The list file is the mark of an open snapshot: protect creates it and drop deletes it.
    bool pending() const override { return fs::exists(listPath()); }

    // Must be called before the file is changed, since restore brings back what is found here.
    // Later calls for the same path keep the first state.
    void protect(const fs::path& file) override {
        const fs::path original = fs::absolute(file).lexically_normal();
        for (const Entry& entry : entries_)
            if (entry.original == original)
                return;
        std::error_code ec;
        fs::create_directories(folder_, ec);
        if (ec)
            throw SnapshotError("cannot create " + folder_.string() + ": " + ec.message());
        // A file that does not exist is recorded too, so that restore removes what was created
        // there meanwhile.
        Entry entry{Kind::Missing, "", original};
        if (fs::exists(original, ec)) {
            // With two entries present the next copy is "3.bak". A file of that name can remain
            // from a call that failed before it was listed, so it is cleared first.
            entry.copyName = std::to_string(entries_.size() + 1) + ".bak";
            const fs::path copy = folder_ / entry.copyName;
            removeWithSidecars(copy);
            std::string error;
            if (tablefile::hasTableExtension(original) && fs::is_regular_file(original, ec) &&
                isDatabase(original)) {
                if (!backupDatabase(original, copy, error))
                    throw SnapshotError("cannot copy " + original.string() + ": " + error);
                entry.kind = Kind::Table;
            } else if (fs::is_regular_file(original, ec)) {
                copyBytes(original, copy);
                entry.kind = Kind::File;
            } else {
                throw SnapshotError("cannot copy " + original.string() + ": not a file");
            }
        }
        // Listed only after its copy is complete, so the list never names a copy still being made.
        entries_.push_back(entry);
        writeList();
    }

    // The list and the copies stay, so a restore that threw can be run again; ending the snapshot
    // is left to drop.
    void restore() override {
        // Newest first, so a file protected twice under two spellings ends as it began.
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            const Entry& entry = *it;
            const fs::path copy = folder_ / entry.copyName;
            switch (entry.kind) {
                case Kind::Missing:
                    removeWithSidecars(entry.original);
                    break;
                case Kind::File:
                    copyBytes(copy, entry.original);
                    break;
                case Kind::Table: {
                    std::string error;
                    // Something that no longer reads as a database is cleared away, and the backup
                    // then creates the file anew.
                    if (!isDatabase(entry.original))
                        removeWithSidecars(entry.original);
                    if (!backupDatabase(copy, entry.original, error))
                        throw SnapshotError("cannot restore " + entry.original.string() + ": " +
                                            error);
                    break;
                }
            }
        }
    }

    void drop() override {
        std::error_code ec;
        // The list goes first: from then on pending() is false, even if some copies cannot be
        // deleted below.
        fs::remove(listPath(), ec);
        if (ec)
            throw SnapshotError("cannot delete " + listPath().string() + ": " + ec.message());
        fs::remove_all(folder_, ec);
        entries_.clear();
    }

    std::vector<fs::path> protectedFiles() const override {
        std::vector<fs::path> files;
        for (const Entry& entry : entries_) files.push_back(entry.original);
        return files;
    }

  private:
    fs::path listPath() const { return folder_ / kSnapshotListName; }

    // A line is a letter, a tab, the copy's name, a tab and the path. In "T\t1.bak\t/data/a" the
    // tabs are at 1 and 7, so the name is the 5 characters from 2 and the path starts at 8. Lines
    // of another form are skipped, and a missing list gives no entries.
    void readList() {
        std::ifstream in(listPath(), std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            const auto tab1 = line.find('\t');
            const auto tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
            if (tab2 == std::string::npos || tab1 != 1)
                continue;
            const char kind = line[0];
            if (kind != 'T' && kind != 'F' && kind != 'M')
                continue;
            const std::string copyName = line.substr(2, tab2 - 2);
            // Copies are named by this class; anything else is not ours to touch.
            if (copyName.find('/') != std::string::npos ||
                copyName.find('\\') != std::string::npos || copyName == "..")
                continue;
            entries_.push_back(
                {static_cast<Kind>(kind), copyName, fs::path(line.substr(tab2 + 1))});
        }
    }

    void writeList() const {
        // Written under a second name and then renamed over the list, so a failed write leaves the
        // former list in place.
        const fs::path fresh = folder_ / (std::string(kSnapshotListName) + ".new");
        {
            std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
            for (const Entry& entry : entries_)
                out << static_cast<char>(entry.kind) << '\t' << entry.copyName << '\t'
                    << entry.original.string() << '\n';
            // Closed before the check, because a failure can first appear when the last buffered
            // data is written.
            out.close();
            if (!out)
                throw SnapshotError("cannot write " + fresh.string());
        }
        std::error_code ec;
        fs::rename(fresh, listPath(), ec);
        if (ec)
            throw SnapshotError("cannot write " + listPath().string() + ": " + ec.message());
    }

    fs::path folder_;
    std::vector<Entry> entries_;
};

}  // namespace

std::unique_ptr<FileSnapshot> OpenFileSnapshot(const fs::path& folder) {
    return std::make_unique<FolderSnapshot>(folder);
}

}  // namespace money
