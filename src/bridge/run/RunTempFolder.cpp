/*
 * Gives each run a randomly named working folder paired with a locked file of the same name. The
 * held lock marks the run as live: `create` first sweeps away folders whose lock can be taken,
 * then locks a new name and makes its folder. `OpenRunTempFolder` wraps this and turns exceptions
 * into a reported error.
 */
#include "bridge/run/RunTempFolder.h"

#include <filesystem>
#include <random>
#include <system_error>

#include "common/context/MoneyFolders.h"

namespace velorin {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "Beh";
constexpr const char* kLockExtension = ".lck";

std::string randomName() {
    static const char digits[] = "0123456789abcdef";
    std::random_device device;
    // Two draws are joined into one 64-bit seed, the first shifted into the upper half.
    std::mt19937_64 generator((static_cast<std::uint64_t>(device()) << 32) ^ device());
    std::string name = kPrefix;
    // The result is "Beh" and 12 hexadecimal digits, 15 characters in all.
    for (int i = 0; i < 12; ++i) name += digits[generator() % 16];
    return name;
}

// Accepts "Beh0a1b.lck" but neither the folder "Beh0a1b" nor the agenda's "VlrBeh.lck", whose name
// starts differently.
bool isRunLockFile(const fs::path& path) {
    const std::string name = path.filename().string();
    return name.size() > 3 && name.compare(0, 3, kPrefix) == 0 &&
           path.extension() == kLockExtension;
}

}  // namespace

void RemoveEndedRunFolders(const std::string& tempRoot) {
    std::error_code ec;
    fs::directory_iterator entries(tempRoot, ec);
    // A root that cannot be listed, such as one not yet made, simply means nothing to clean.
    if (ec)
        return;
    for (const fs::directory_entry& entry : entries) {
        if (!isRunLockFile(entry.path()))
            continue;
        std::unique_ptr<FileLock> lock;
        try {
            lock = FileLock::acquire(entry.path(), LockMode::Exclusive, {}, false);
        } catch (const FileLockError&) {
            continue;
        }
        if (!lock)
            continue;  // a live run
        fs::path folder = entry.path();
        // Dropping the extension leads from the lock file to its folder: "Beh0a1b.lck" becomes
        // "Beh0a1b".
        folder.replace_extension();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        // The sweep finds folders only through their lock files. The lock file therefore goes
        // last, and stays when the folder could not be deleted, so that a later start tries again.
        if (!fs::exists(folder, ignored))
            lock->removeFile();
    }
}

std::unique_ptr<RunTempFolder> RunTempFolder::create(const std::string& tempRoot) {
    RemoveEndedRunFolders(tempRoot);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = randomName();
        const fs::path lockPath = fs::path(tempRoot) / (name + kLockExtension);
        const fs::path folder = fs::path(tempRoot) / name;
        std::error_code ec;
        if (fs::exists(lockPath, ec) || fs::exists(folder, ec))
            continue;
        // The lock first: a folder without its held lock file may be cleaned
        // away by another run's start.
        auto lock = FileLock::acquire(lockPath, LockMode::Exclusive);
        // Another run may have taken the name since the check above; a new name is drawn then.
        if (!lock)
            continue;
        // False means the folder already exists, so it is not shared but another name tried; other
        // failures throw.
        if (!fs::create_directory(folder))
            continue;
        // The constructor is private, which rules out `std::make_unique`. The lock moves into the
        // object and is held as long as that lives.
        return std::unique_ptr<RunTempFolder>(
            new RunTempFolder(WithTrailingSeparator(folder.string()), std::move(lock)));
    }
    throw FileLockError("Ve složce " + tempRoot + " nelze založit pracovní složku běhu.");
}

std::unique_ptr<RunTempFolder> OpenRunTempFolder(const std::string& tempRoot, Reporter& reporter) {
    try {
        return RunTempFolder::create(tempRoot);
    } catch (const std::exception& error) {
        reporter.ReportError("Nelze vytvořit adresář " + tempRoot + "\r" + error.what(),
                             MessageBoxType::Error);
        return nullptr;
    }
}

}  // namespace velorin
