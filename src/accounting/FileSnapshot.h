// Copies of the accounting system's files taken before a change that must
// happen as a whole or not at all (the shop's stock import). The caller
// protects every table file and configuration file before its first write;
// on failure, on abort, or at the next start after a crash it restores them,
// and on success it drops the copies.
//
// The snapshot lives in one folder: the copies and a list "zaloha.lst" of
// what each copy stands for. The list is rewritten whole (write, then rename)
// after each copy is complete, so it never names a half-made copy; its
// presence marks a change under way.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace money {

class SnapshotError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class FileSnapshot {
  public:
    virtual ~FileSnapshot() = default;

    // Whether the folder holds a snapshot that was neither restored nor dropped.
    virtual bool pending() const = 0;
    // Copies `file` unless it is protected already. A table file (".DAT") is
    // copied through the engine, so records committed by any process are in
    // the copy; any other file byte by byte. A file that does not exist is
    // remembered as missing: restoring deletes what was created in its place.
    // Throws SnapshotError.
    virtual void protect(const std::filesystem::path& file) = 0;
    // Every protected file as it was when it was protected. The snapshot
    // stays pending until drop(), so a restore cut short is repeated at the
    // next start. Throws SnapshotError; no table may be open in this process.
    virtual void restore() = 0;
    // Forgets the snapshot: the list first (the change counts as done from
    // that moment), then the copies.
    virtual void drop() = 0;
    // The original paths of the protected files, in the order protected.
    virtual std::vector<std::filesystem::path> protectedFiles() const = 0;
};

// The snapshot kept in `folder` (created on the first protect). An existing
// list from an earlier run is read, so a pending snapshot can be restored.
std::unique_ptr<FileSnapshot> OpenFileSnapshot(const std::filesystem::path& folder);

inline constexpr const char* kSnapshotListName = "zaloha.lst";

}  // namespace money
