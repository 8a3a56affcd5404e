// Packing transfer files. The files are read and compressed in pieces of a
// few MiB, shared out among as many threads as pay; then the archive is
// written in the given order beside its target and renamed over it, so that a
// failed pack leaves the previous archive as it was. Memory holds a few
// pieces ahead of the writing, never a whole table file.
//
// Threads (the one place of the archive that has them; they halve the
// packing on two processors: export bench, "what the archive's threads buy"):
// - What runs where. The calling thread checks the files, starts the helpers
//   (std::jthread, up to kMaxThreads in all with itself, no more than the
//   processors usable), writes every compressed piece to the archive in order
//   and compresses a piece itself while the next one to write is not done.
//   Each helper takes the next piece, reads it from its file with a stream of
//   its own and compresses it with its own PieceDeflater. Only the calling
//   thread touches the ZipWriter and the output file.
// - What is shared. `jobs` and `sources` are read-only once the helpers run;
//   `done`, `next`, `written`, `error` and `alive` are read and written under
//   `mutex` only, and `changed` is signalled on every change of them.
// - Lock order. There is one lock; it is never held while reading,
//   compressing or writing, and never while another is taken.
// - The end. A failure anywhere is kept in `error`, after which no piece is
//   taken; every helper is joined before packAll returns or throws.
// With one thread (one processor, or `threads` 1) no helper starts and the
// bytes written are the same.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <exception>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

#include "common/archive/TransferArchive.h"
#include "common/archive/ZipWriter.h"
#include "common/platform/Processors.h"
#include "common/text/TextCase.h"

namespace velorin {

namespace fs = std::filesystem;

namespace {

// Each thread holds one piece and its compressed form; four keep that small
// and are more than the files of one transfer need.
constexpr unsigned kMaxThreads = 4;

struct Source {
    fs::path path;
    std::string name;
    std::uint64_t size = 0;
    zip::DosDateTime modified;
};

zip::DosDateTime modifiedTime(const fs::path& file) {
    std::error_code ec;
    const fs::file_time_type written = fs::last_write_time(file, ec);
    if (ec) {
        return {};
    }
    const auto system = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        std::chrono::file_clock::to_sys(written));
    const std::time_t t = std::chrono::system_clock::to_time_t(system);
    // Called on the packing thread only, before the helpers start.
    const std::tm* local = std::localtime(&t);
    if (local == nullptr) {
        return {};
    }
    return zip::DosDateTime::fromCalendar(local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
                                          local->tm_hour, local->tm_min, local->tm_sec);
}

// Reads `length` bytes at `offset`; the file must still have the size it had
// when the list was checked.
std::string readPiece(const Source& source, std::uint64_t offset, std::size_t length,
                      const std::string& label) {
    std::ifstream in(source.path, std::ios::binary);
    if (!in) {
        throw ArchiveError("Soubor " + source.path.string() + " nelze přidat do " + label +
                           ": soubor nelze přečíst.");
    }
    std::string bytes(length, '\0');
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(bytes.data(), static_cast<std::streamsize>(length));
    const bool lastPiece = offset + length == source.size;
    if (static_cast<std::size_t>(in.gcount()) != length || (lastPiece && in.peek() != EOF)) {
        throw ArchiveError("Soubor " + source.path.string() + " nelze přidat do " + label +
                           ": soubor se během komprimace změnil.");
    }
    return bytes;
}

// Checks the list and takes the names, sizes and times of the files.
std::vector<Source> sourcesOf(const std::vector<fs::path>& files, const std::string& label) {
    if (files.empty()) {
        throw ArchiveError("Přenosový soubor " + label + " nelze vytvořit: nejsou žádné soubory.");
    }
    std::vector<Source> sources;
    std::set<std::string> foldedNames;
    for (const auto& file : files) {
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) {
            throw ArchiveError("Soubor " + file.string() + " nelze přidat do " + label +
                               ": soubor neexistuje.");
        }
        Source source;
        source.path = file;
        const std::u8string utf8Name = file.filename().u8string();
        source.name.assign(utf8Name.begin(), utf8Name.end());
        // What the readers would refuse is not written in the first place:
        // two names that differ only in case would overwrite each other on
        // Windows.
        if (!TransferArchive::isSafeMemberName(source.name)) {
            throw ArchiveError("Soubor " + file.string() + " nelze přidat do " + label + ": \"" +
                               source.name + "\" není prostý název souboru.");
        }
        if (!foldedNames.insert(foldCase(source.name)).second) {
            throw ArchiveError("Soubor " + file.string() + " nelze přidat do " + label +
                               ": přenosový soubor už obsahuje položku \"" + source.name + "\".");
        }
        source.size = fs::file_size(file, ec);
        if (ec) {
            throw ArchiveError("Soubor " + file.string() + " nelze přidat do " + label +
                               ": soubor nelze přečíst.");
        }
        source.modified = modifiedTime(file);
        sources.push_back(std::move(source));
    }
    return sources;
}

// Pieces compressed ahead of the one being written: enough to keep every
// thread busy, few enough that memory does not grow with the archive.
constexpr std::size_t kPiecesAhead = 2 * kMaxThreads;

// Every source read and compressed piece by piece, the pieces shared out
// among the threads in archive order and written as they are done, in order,
// so that at most a few pieces are held at a time; the members in the order
// of `sources`.
void packAll(const std::vector<Source>& sources, const std::string& label, unsigned wanted,
             zip::ZipWriter& writer) {
    struct Job {
        std::size_t member = 0;
        std::uint64_t offset = 0;
        std::size_t length = 0;
        bool last = false;
        bool only = false;
    };
    std::vector<Job> jobs;
    for (std::size_t m = 0; m < sources.size(); ++m) {
        std::uint64_t offset = 0;
        do {
            Job job;
            job.member = m;
            job.offset = offset;
            job.length = static_cast<std::size_t>(
                std::min<std::uint64_t>(zip::kPieceSize, sources[m].size - offset));
            job.last = offset + job.length == sources[m].size;
            job.only = job.last && offset == 0;
            jobs.push_back(job);
            offset += job.length;
        } while (offset < sources[m].size);
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::size_t, zip::DeflatedPiece> done;  // compressed, not yet written
    std::size_t next = 0;                            // the next job to take
    std::size_t written = 0;                         // jobs written
    std::exception_ptr error;
    unsigned alive = 0;  // helpers started and not yet gone

    // Takes the next job unless it is too far ahead of the writing.
    const auto take = [&](std::size_t& k) {
        if (error || next >= jobs.size() || next >= written + kPiecesAhead)
            return false;
        k = next++;
        return true;
    };
    // Compresses job k without the lock; the piece (or the failure) under it.
    const auto compress = [&](zip::PieceDeflater& deflater, std::size_t k,
                              std::unique_lock<std::mutex>& lock) {
        lock.unlock();
        zip::DeflatedPiece piece;
        std::exception_ptr failed;
        try {
            const Job& job = jobs[k];
            piece = deflater.deflate(readPiece(sources[job.member], job.offset, job.length, label),
                                     job.last, job.only);
        } catch (...) {
            failed = std::current_exception();
        }
        lock.lock();
        if (failed) {
            if (!error)
                error = failed;
        } else {
            done.emplace(k, std::move(piece));
        }
        changed.notify_all();
    };
    const auto help = [&] {
        std::optional<zip::PieceDeflater> deflater;
        try {
            deflater.emplace();
        } catch (...) {
            // No compressor for this thread: the others do its share.
        }
        std::unique_lock lock(mutex);
        while (deflater) {
            std::size_t k = 0;
            bool took = false;
            changed.wait(lock, [&] {
                took = take(k);
                return took || error || next >= jobs.size();
            });
            if (!took)
                break;
            compress(*deflater, k, lock);
        }
        --alive;
        changed.notify_all();
    };

    const unsigned threads = std::clamp(wanted == 0 ? usableProcessors() : wanted, 1u, kMaxThreads);
    std::vector<std::jthread> helpers;
    for (unsigned t = 1; t < threads && t < jobs.size(); ++t) {
        {
            const std::lock_guard guard(mutex);
            ++alive;
        }
        try {
            helpers.emplace_back(help);
        } catch (const std::system_error&) {
            const std::lock_guard guard(mutex);
            --alive;
            break;  // the calling thread does the rest
        }
    }
    std::optional<zip::PieceDeflater> ownDeflater;
    try {
        ownDeflater.emplace();
    } catch (...) {
        // The helpers compress; this thread only writes.
    }

    // This thread writes every piece in order, and compresses while the piece
    // to write next is not done yet.
    std::unique_lock lock(mutex);
    while (written < jobs.size() && !error) {
        const auto ready = done.find(written);
        if (ready != done.end()) {
            const zip::DeflatedPiece piece = std::move(ready->second);
            done.erase(ready);
            const Job& job = jobs[written];
            lock.unlock();
            std::exception_ptr failed;
            try {
                if (job.offset == 0)
                    writer.beginMember(sources[job.member].name, sources[job.member].modified);
                writer.addPiece(piece, job.only);
                if (job.last)
                    writer.endMember();
            } catch (const ArchiveError& e) {
                failed = std::make_exception_ptr(
                    ArchiveError("Přenosový soubor " + label + " nelze zapsat: " + e.what() + "."));
            } catch (...) {
                failed = std::current_exception();
            }
            lock.lock();
            if (failed) {
                error = failed;
                break;
            }
            ++written;
            changed.notify_all();
            continue;
        }
        std::size_t k = 0;
        if (ownDeflater && take(k)) {
            compress(*ownDeflater, k, lock);
            continue;
        }
        if (!ownDeflater && alive == 0)
            break;  // nobody left to compress
        changed.wait(lock);
    }
    const bool unfinished = written < jobs.size();
    const std::exception_ptr failure = error;
    if (!error && unfinished)
        error = std::make_exception_ptr(ArchiveError("nedostatek paměti"));
    changed.notify_all();
    lock.unlock();
    helpers.clear();  // joins
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (unfinished) {
        throw ArchiveError("Přenosový soubor " + label + " nelze vytvořit: nedostatek paměti.");
    }
}

void writeArchive(const fs::path& target, const std::vector<Source>& sources,
                  const std::string& label, unsigned threads) {
    fs::path partial = target;
    partial += ".part~";
    std::error_code ec;
    std::exception_ptr packing;  // what packing threw: it says what went wrong itself
    try {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) {
            throw ArchiveError("soubor nelze vytvořit");
        }
        zip::ZipWriter writer(out);
        try {
            packAll(sources, label, threads, writer);
        } catch (...) {
            packing = std::current_exception();
        }
        if (packing) {
            out.close();
            fs::remove(partial, ec);
            std::rethrow_exception(packing);
        }
        writer.finish();
        out.close();
        if (!out) {
            throw ArchiveError("soubor nelze zapsat");
        }
        fs::rename(partial, target, ec);
        if (ec) {
            throw ArchiveError("soubor nelze přejmenovat (" + ec.message() + ")");
        }
    } catch (const ArchiveError& e) {
        if (packing) {
            throw;
        }
        fs::remove(partial, ec);
        throw ArchiveError("Přenosový soubor " + label + " nelze zapsat: " + e.what() + ".");
    }
}

}  // namespace

void TransferArchive::pack(const fs::path& archive, const std::vector<fs::path>& files,
                           unsigned threads) {
    const std::string label = archive.string();
    const std::vector<Source> sources = sourcesOf(files, label);
    writeArchive(archive, sources, label, threads);
}

}  // namespace velorin
