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
#include <vector>

namespace velorin {

// An archive that cannot be written, opened or read: not a ZIP file, damaged,
// an unsafe member name, a member that cannot be extracted. what() says which.
class ArchiveError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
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
    // absolute names); empty for a sound transfer file.
    std::vector<std::string> unsafeMembers() const;

    // The member's content (first member of that name, compared exactly);
    // throws when it is missing, damaged or larger than `maxBytes`.
    std::string read(std::string_view name, std::uint64_t maxBytes = 256u << 20) const;

    // Extracts every member into `folder`, overwriting files there. All names
    // are checked first: with an unsafe name nothing is extracted and
    // ArchiveError says the archive is damaged.
    void extractAll(const std::filesystem::path& folder) const;

    // Writes a new archive at `archive` (replacing it) holding `files` in
    // this order, each under its file name only.
    static void pack(const std::filesystem::path& archive,
                     const std::vector<std::filesystem::path>& files);

    // A plain file name: not empty, no "/" or "\\", no ":" (drive letters,
    // streams), not "." or "..", no control characters.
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
