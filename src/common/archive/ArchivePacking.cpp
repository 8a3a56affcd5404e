// Packing transfer files. The files are read and compressed in pieces of a
// few MiB, shared out among as many threads as pay; then the archive is
// written in the given order beside its target and renamed over it, so that a
// failed pack leaves the previous archive as it was. Memory holds one piece
// per thread and the compressed members, never a whole table file.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <exception>
#include <fstream>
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

// Every source read and compressed piece by piece, the pieces shared out
// among the threads in archive order; the members in the order of `sources`.
std::vector<zip::PackedMember> packAll(const std::vector<Source>& sources,
                                       const std::string& label) {
    struct Job {
        std::size_t member = 0;
        std::uint64_t offset = 0;
        std::size_t length = 0;
        bool last = false;
        bool only = false;
        std::size_t piece = 0;
    };
    std::vector<Job> jobs;
    std::vector<std::vector<zip::DeflatedPiece>> pieces(sources.size());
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
            job.piece = pieces[m].size();
            pieces[m].emplace_back();
            jobs.push_back(job);
            offset += job.length;
        } while (offset < sources[m].size);
    }

    std::atomic<std::size_t> next{0};
    std::vector<std::exception_ptr> errors(jobs.size());
    const auto work = [&] {
        try {
            zip::PieceDeflater deflater;
            for (std::size_t k = next++; k < jobs.size(); k = next++) {
                const Job& job = jobs[k];
                try {
                    pieces[job.member][job.piece] = deflater.deflate(
                        readPiece(sources[job.member], job.offset, job.length, label), job.last,
                        job.only);
                } catch (...) {
                    errors[k] = std::current_exception();
                }
            }
        } catch (...) {
            // No compressor for this thread: the others do its share.
        }
    };
    const unsigned threads = std::clamp(usableProcessors(), 1u, kMaxThreads);
    std::vector<std::jthread> helpers;
    for (unsigned t = 1; t < threads && t < jobs.size(); ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // the calling thread does the rest
        }
    }
    work();
    helpers.clear();  // joins
    if (next.load() < jobs.size()) {
        throw ArchiveError("Přenosový soubor " + label + " nelze vytvořit: nedostatek paměti.");
    }
    for (const auto& error : errors) {
        if (error) {
            std::rethrow_exception(error);
        }
    }
    std::vector<zip::PackedMember> packed;
    for (std::size_t m = 0; m < sources.size(); ++m) {
        packed.push_back(
            zip::joinPieces(sources[m].name, std::move(pieces[m]), sources[m].modified));
    }
    return packed;
}

void writeArchive(const fs::path& target, const std::vector<zip::PackedMember>& members,
                  const std::string& label) {
    fs::path partial = target;
    partial += ".part~";
    std::error_code ec;
    try {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) {
            throw ArchiveError("soubor nelze vytvořit");
        }
        zip::ZipWriter writer(out);
        for (const auto& member : members) {
            writer.add(member);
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
        fs::remove(partial, ec);
        throw ArchiveError("Přenosový soubor " + label + " nelze zapsat: " + e.what() + ".");
    }
}

}  // namespace

void TransferArchive::pack(const fs::path& archive, const std::vector<fs::path>& files) {
    const std::string label = archive.string();
    const std::vector<Source> sources = sourcesOf(files, label);
    writeArchive(archive, packAll(sources, label), label);
}

}  // namespace velorin
