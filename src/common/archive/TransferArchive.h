// The ZIP container of transfer files: pack files into a standard archive
// (deflate, level 9, plain member names in the given order), list it, read one
// member, and extract every member into a folder, refusing unsafe names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velorin {

// An archive that cannot be written, opened or read: not a ZIP file, damaged,
// an unsafe member name, a member that cannot be extracted. what() says which.
class ArchiveError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What extraction accepts. The members a transfer file of one direction
// holds, and how large they may be once unpacked: a member compressed a
// thousand to one must not fill the disk. The sizes are generous for a
// million stock items (about 360 MB in "ImpZas.dat").
struct ExtractionLimits {
    // Compared without regard to case; empty accepts any plain name.
    std::vector<std::string> expectedMembers;
    std::uint64_t maxMemberBytes = std::uint64_t{1} << 30;
    std::uint64_t maxTotalBytes = std::uint64_t{2} << 30;
    // Left free on the disk of the target folder after extraction.
    std::uint64_t keepFreeBytes = std::uint64_t{64} << 20;
    // Lower caps for single members (name without regard to case, bytes).
    std::vector<std::pair<std::string, std::uint64_t>> memberCaps;
};

struct ArchiveMember {
    std::string name;  // as stored (UTF-8)
    std::uint64_t size = 0;
    std::uint64_t compressedSize = 0;
};

class TransferArchive {
  public:
    // Opens and lists an archive; throws ArchiveError for a missing, non-ZIP
    // or damaged file.
    explicit TransferArchive(const std::filesystem::path& path);
    // The same for an archive held in memory (tests, fuzzing).
    static TransferArchive fromMemory(std::string bytes);
    ~TransferArchive();
    TransferArchive(TransferArchive&&) noexcept;
    TransferArchive& operator=(TransferArchive&&) noexcept;

    const std::vector<ArchiveMember>& members() const { return members_; }
    // Member names that extraction refuses (folders, "..", drive letters,
    // absolute names, names Windows cannot hold); empty for a sound transfer file.
    std::vector<std::string> unsafeMembers() const;
    // Everything extraction under `limits` refuses, one text each: unsafe
    // names, two names that differ only in letter case, members the direction
    // does not expect, members or a whole larger than allowed. Empty when the
    // archive may be extracted.
    std::vector<std::string> problems(const ExtractionLimits& limits) const;

    // The member's content (first member of that name, compared exactly);
    // throws when it is missing, damaged or larger than `maxBytes`.
    std::string read(std::string_view name, std::uint64_t maxBytes = 256u << 20) const;

    // Extracts every member into `folder`, overwriting files there. The
    // archive is checked first (problems()) and so is the free space: with
    // any problem nothing is extracted and ArchiveError says why. A member
    // that unpacks to more than it declares is refused as damaged and its
    // partial file removed.
    void extractAll(const std::filesystem::path& folder, const ExtractionLimits& limits = {}) const;

    // Writes a new archive at `archive` (replacing it) holding `files` in
    // this order, each under its file name only. The content is compressed on
    // `threads` threads (the calling one among them); 0 takes as many as the
    // processors this program may use, at most four. The bytes written do not
    // depend on the number.
    static void pack(const std::filesystem::path& archive,
                     const std::vector<std::filesystem::path>& files, unsigned threads = 0);

    // A plain file name that every system the bridges run on can hold: not
    // empty, no "/" or "\\", no ":" (drive letters, streams), none of
    // < > " | ? *, not "." or "..", no control characters, no trailing dot or
    // blank, not a Windows device name ("CON", "NUL", "COM1", "lpt1.txt").
    static bool isSafeMemberName(std::string_view name);

  private:
    TransferArchive() = default;
    void openSource(void* source);

    struct Handle;
    std::unique_ptr<Handle> handle_;
    std::string label_;  // file name for messages
    std::vector<ArchiveMember> members_;
};

}  // namespace velorin
