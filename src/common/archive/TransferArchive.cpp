/*
 * Opens ZIP archives from disk or from memory through libzip, lists their members, and unpacks one
 * into a string or all of them into a folder. Both ways of opening end in openSource(), which
 * fills members_ in libzip's index order; read() and extractAll() use a position in members_ as
 * the libzip index, so that list must not be sorted or filtered. Member data flows through
 * streamMember() in chunks to a sink, which throws when it gets too much. extractAll() first runs
 * problems() on declared names and sizes, then holds each member to its declared size while
 * writing.
 */
#include "common/archive/TransferArchive.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <memory>
#include <system_error>

#include "common/text/TextCase.h"

namespace velorin {

// Lives on the heap so that moving a TransferArchive does not move `memory`: libzip keeps a
// pointer into it, and a short string holds its bytes inside the string object itself. The
// destructor body discards the archive before `memory` is destroyed.
struct TransferArchive::Handle {
    zip_t* zip = nullptr;
    std::string memory;  // the bytes of an in-memory archive, alive while `zip` is
    ~Handle() {
        if (zip != nullptr) {
            zip_discard(zip);
        }
    }
};

namespace {

// The text belongs to the zip_error_t, so it is copied into a string before zip_error_fini()
// releases it.
std::string errorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Leaves the error to its owner; the returned copy stays valid after the caller's
// zip_error_fini().
std::string errorText(zip_error_t* error) {
    return zip_error_strerror(error);
}

// The most that one read takes, so streaming needs the same memory for a small member and a huge
// one.
constexpr std::size_t kChunk = 64 * 1024;

// Whether the data begin with a ZIP member header ("PK\3\4").
bool startsLikeZip(zip_source_t* source) {
    // Called after an open has failed, so a source that cannot be read simply counts as not
    // starting like a ZIP.
    if (zip_source_open(source) != 0) {
        return false;
    }
    char head[4] = {};
    const zip_int64_t n = zip_source_read(source, head, sizeof head);
    zip_source_close(source);
    return n == 4 && head[0] == 'P' && head[1] == 'K' && head[2] == 3 && head[3] == 4;
}

// Streams one member to `sink` chunk by chunk; the size the archive declares
// is never used to allocate.
template <typename Sink>
void streamMember(zip_t* zip, zip_uint64_t index, const std::string& what, Sink&& sink) {
    // Closed however the reading ends, also when the sink refuses the data.
    struct Closer {
        void operator()(zip_file_t* f) const { zip_fclose(f); }
    };
    // A failed open gives null, for which unique_ptr does not call Closer; the reason is then held
    // by the archive, not by the file.
    std::unique_ptr<zip_file_t, Closer> file(zip_fopen_index(zip, index, 0));
    if (!file) {
        throw ArchiveError(what + " nelze přečíst (" + errorText(zip_get_error(zip)) + ").");
    }
    std::string buffer(kChunk, '\0');
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
        if (n < 0) {
            throw ArchiveError(what + " je poškozená (" +
                               errorText(zip_file_get_error(file.get())) + ").");
        }
        if (n == 0) {
            break;
        }
        // The view is good for this call alone: the next read overwrites the buffer, so a sink has
        // to copy or write what it wants to keep.
        sink(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    // Closing can report an error too, which Closer would drop. release() gives up ownership
    // first, so the file is not closed a second time.
    if (const int code = zip_fclose(file.release()); code != 0) {
        throw ArchiveError(what + " je poškozená (" + errorText(code) + ").");
    }
}

}  // namespace

// The destructor and the moves are defined here because unique_ptr needs the complete Handle to
// delete it, and the header only declares that type.
TransferArchive::~TransferArchive() = default;
TransferArchive::TransferArchive(TransferArchive&&) noexcept = default;
TransferArchive& TransferArchive::operator=(TransferArchive&&) noexcept = default;

TransferArchive::TransferArchive(const std::filesystem::path& path) {
    label_ = path.string();
    std::error_code ec;
    // With the error_code overload, a path that cannot be examined gives false instead of a
    // filesystem exception, and ends in the same message as a missing file or a folder.
    if (!std::filesystem::is_regular_file(path, ec)) {
        throw ArchiveError("Přenosový soubor " + label_ + " neexistuje.");
    }
    zip_error_t error;
    zip_error_init(&error);
    // Start 0 and length -1 take the whole file.
    zip_source_t* source = zip_source_file_create(label_.c_str(), 0, -1, &error);
    if (source == nullptr) {
        const std::string reason = errorText(&error);
        zip_error_fini(&error);
        throw ArchiveError("Přenosový soubor " + label_ + " nelze otevřít (" + reason + ").");
    }
    zip_error_fini(&error);
    openSource(source);
}

TransferArchive TransferArchive::fromMemory(std::string bytes) {
    TransferArchive archive;
    archive.label_ = "in memory";
    archive.handle_ = std::make_unique<Handle>();
    // The bytes must reach their final place before the source is created, since the source refers
    // to them and does not own them (the 0 passed as its free flag).
    archive.handle_->memory = std::move(bytes);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(archive.handle_->memory.data(),
                                                    archive.handle_->memory.size(), 0, &error);
    if (source == nullptr) {
        const std::string reason = errorText(&error);
        zip_error_fini(&error);
        throw ArchiveError("Přenosový soubor nelze otevřít (" + reason + ").");
    }
    zip_error_fini(&error);
    archive.openSource(source);
    return archive;
}

// Takes over `source`: once the open succeeds the archive owns it and zip_discard() releases it;
// when the open fails it is still ours and is freed here. An exception thrown after the open
// leaves the cleanup to Handle.
void TransferArchive::openSource(void* sourcePointer) {
    auto* source = static_cast<zip_source_t*>(sourcePointer);
    if (!handle_) {
        handle_ = std::make_unique<Handle>();
    }
    zip_error_t error;
    zip_error_init(&error);
    // ZIP_CHECKCONS makes libzip compare the member headers with the directory and refuse an
    // archive where they disagree.
    handle_->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (handle_->zip == nullptr) {
        // Three outcomes: no directory and no "PK\3\4" at the start means not a ZIP; no directory
        // but that start means an incomplete transfer; any other error code means damaged. The
        // source has to be probed before it is freed below.
        const bool notZip = zip_error_code_zip(&error) == ZIP_ER_NOZIP;
        // A ZIP begins with a member header and ends with its directory: a
        // file with the first and without the second was cut short on its way.
        const bool cutShort = startsLikeZip(source);
        const std::string reason = errorText(&error);
        zip_error_fini(&error);
        zip_source_free(source);
        throw ArchiveError("Soubor " + label_ +
                           (notZip && !cutShort ? " není přenosový soubor - nejde o archiv ZIP ("
                            : notZip ? " je neúplný - přenosový soubor nebyl přenesen celý ("
                                     : " je poškozený (") +
                           reason + ").");
    }
    zip_error_fini(&error);
    const zip_int64_t count = zip_get_num_entries(handle_->zip, 0);
    if (count < 0) {
        throw ArchiveError("Přenosový soubor " + label_ + " je poškozený.");
    }
    // Each index adds exactly one member or throws, which keeps members_[i] and libzip's index i
    // in step.
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(handle_->zip, static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_NAME) || st.name == nullptr) {
            throw ArchiveError("Přenosový soubor " + label_ + " je poškozený: položku " +
                               std::to_string(i + 1) + " nelze přečíst.");
        }
        ArchiveMember member;
        member.name = st.name;
        // A size the archive does not state is listed as 0. extractAll() then refuses the member
        // as soon as it yields a byte, while read() is bound by maxBytes alone.
        member.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        member.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        members_.push_back(std::move(member));
    }
}

namespace {

// "CON", "aux.dat", "Com1.txt": names Windows keeps for devices, with or
// without an extension.
bool isWindowsDeviceName(std::string_view name) {
    // Just the part before the first dot counts: "aux.tar.gz" gives "AUX". Without a dot, find()
    // returns npos and substr() takes the whole name.
    const std::string stem = upperCase(name.substr(0, name.find('.')));
    static const std::array<std::string_view, 4> plain = {"CON", "PRN", "AUX", "NUL"};
    if (std::find(plain.begin(), plain.end(), stem) != plain.end()) {
        return true;
    }
    // Exactly one digit from 1 to 9 may follow, so "COM1" is a device name while "COM0" and
    // "COM10" are not.
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
           stem[3] >= '1' && stem[3] <= '9';
}

// Rounds down: 1.9 MiB is shown as "1 MiB".
std::string mebibytes(std::uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

}  // namespace

bool TransferArchive::isSafeMemberName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (char c : name) {
        // Where char is signed, the bytes of a UTF-8 letter are negative and would pass for
        // control characters; as unsigned they are 0x80 or more and are accepted.
        const auto b = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || b < 0x20 || b == 0x7F ||
            std::string_view("<>\"|?*").find(c) != std::string_view::npos) {
            return false;
        }
    }
    if (name.back() == '.' || name.back() == ' ') {
        return false;
    }
    return !isWindowsDeviceName(name);
}

std::vector<std::string> TransferArchive::problems(const ExtractionLimits& limits) const {
    std::vector<std::string> found;
    std::map<std::string, std::string> byFoldedName;
    std::uint64_t total = 0;
    for (const ArchiveMember& m : members_) {
        const std::string quoted = "\"" + m.name + "\"";
        if (!isSafeMemberName(m.name)) {
            found.push_back("název položky " + quoted + " není prostý název souboru");
            // An unsafe name is reported once and skips the other checks, so its size is not in
            // `total`; the entry in `found` already blocks extraction.
            continue;
        }
        const std::string folded = foldCase(m.name);
        // emplace() keeps the first spelling, so each later clash is reported against that one.
        // Exact duplicates are caught here too; without this the later member would overwrite the
        // earlier one's file.
        if (const auto [it, added] = byFoldedName.emplace(folded, m.name); !added) {
            found.push_back("názvy položek \"" + it->second + "\" a " + quoted +
                            " se liší jen velikostí písmen");
        }
        if (!limits.expectedMembers.empty() &&
            std::none_of(limits.expectedMembers.begin(), limits.expectedMembers.end(),
                         [&](const std::string& e) { return foldCase(e) == folded; })) {
            found.push_back("položka " + quoted + " do tohoto přenosového souboru nepatří");
        }
        // Caps can lower the limit but not raise it; when several entries name the same member,
        // the smallest wins.
        std::uint64_t cap = limits.maxMemberBytes;
        for (const auto& [capped, bytes] : limits.memberCaps) {
            if (foldCase(capped) == folded) {
                cap = std::min(cap, bytes);
            }
        }
        if (m.size > cap) {
            found.push_back("položka " + quoted + " se rozbalí na " + std::to_string(m.size) +
                            " bajtů, víc než povolených " + std::to_string(cap) + " bajtů");
        }
        // Each size counts for at most one byte over the limit, which is enough to exceed it. Two
        // declared sizes of 2^63 would otherwise wrap the sum to 0; with the 2 GiB default each
        // adds 2 GiB + 1 instead.
        total += std::min<std::uint64_t>(m.size, limits.maxTotalBytes + 1);
    }
    if (total > limits.maxTotalBytes) {
        found.push_back("položky se rozbalí na víc než " + mebibytes(limits.maxTotalBytes) +
                        ", které smí přenosový soubor mít");
    }
    return found;
}

std::vector<std::string> TransferArchive::unsafeMembers() const {
    std::vector<std::string> names;
    for (const ArchiveMember& m : members_) {
        if (!isSafeMemberName(m.name)) {
            names.push_back(m.name);
        }
    }
    return names;
}

std::string TransferArchive::read(std::string_view name, std::uint64_t maxBytes) const {
    for (std::size_t i = 0; i < members_.size(); ++i) {
        if (members_[i].name != name) {
            continue;
        }
        const std::string what = "Položka " + std::string(name) + " přenosového souboru " + label_;
        std::string content;
        streamMember(handle_->zip, i, what, [&](std::string_view chunk) {
            // Checked before appending, so `content` does not grow past maxBytes whatever size the
            // archive declares. Exactly maxBytes is still accepted.
            if (content.size() + chunk.size() > maxBytes) {
                throw ArchiveError(what + " je větší než " + std::to_string(maxBytes) + " bajtů.");
            }
            content.append(chunk);
        });
        return content;
    }
    throw ArchiveError("Přenosový soubor " + label_ + " neobsahuje položku " + std::string(name) +
                       ".");
}

void TransferArchive::extractAll(const std::filesystem::path& folder,
                                 const ExtractionLimits& limits) const {
    // Comes before the folder is created, so a refused archive leaves the disk untouched. The
    // message carries the first problem only.
    if (const auto found = problems(limits); !found.empty()) {
        throw ArchiveError("Přenosový soubor " + label_ + " nelze rozbalit: " + found.front() +
                           ".");
    }
    std::error_code ec;
    // The result is not looked at here; if the folder could not be made, opening the first target
    // fails and reports it.
    std::filesystem::create_directories(folder, ec);
    std::uint64_t total = 0;
    for (const ArchiveMember& m : members_) {
        total += m.size;
    }
    const std::filesystem::space_info space = std::filesystem::space(folder, ec);
    // When the free space cannot be determined the check is skipped, and a full disk shows up as a
    // write error instead.
    if (!ec && space.available < total + limits.keepFreeBytes) {
        throw ArchiveError("Přenosový soubor " + label_ + " potřebuje po rozbalení " +
                           mebibytes(total) + ", ve složce " + folder.string() +
                           " je volných jen " + mebibytes(space.available) + ".");
    }
    for (std::size_t i = 0; i < members_.size(); ++i) {
        const std::string& name = members_[i].name;
        // Member names are UTF-8. Going through u8string tells path so; a plain string would be
        // read in the system's narrow encoding, which on Windows may be another one.
        const std::filesystem::path target = folder / std::u8string(name.begin(), name.end());
        const std::string what = "Položka " + members_[i].name + " přenosového souboru " + label_;
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!out) {
            throw ArchiveError(what + " nelze zapsat do " + target.string() + ".");
        }
        try {
            std::uint64_t written = 0;
            streamMember(handle_->zip, i, what, [&](std::string_view chunk) {
                // The declared size was checked against the limits and the
                // free space: a member may not unpack to more.
                written += chunk.size();
                if (written > members_[i].size) {
                    throw ArchiveError(what + " je poškozená: po rozbalení je větší než " +
                                       std::to_string(members_[i].size) + " bajtů, které uvádí.");
                }
                out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
                if (!out) {
                    throw ArchiveError(what + " nelze zapsat do " + target.string() + ".");
                }
            });
            // Buffered data may reach the disk only now, so a full disk can first show at close();
            // the stream has to be tested again afterwards.
            out.close();
            if (!out) {
                throw ArchiveError(what + " nelze zapsat do " + target.string() + ".");
            }
        } catch (...) {
            // Closed before removal because Windows does not delete a file that is open this way.
            // Members extracted earlier stay in the folder.
            out.close();
            std::filesystem::remove(target, ec);
            throw;
        }
    }
}

}  // namespace velorin
