#include "bridge/transfer/TransferUnpacking.h"

#include "common/archive/TransferArchive.h"
#include "common/platform/FileNames.h"
#include "common/transfer/TransferFileLimits.h"

namespace velorin {

namespace fs = std::filesystem;

void RemoveUnpackedFiles(const fs::path& tempFolder, TransferDirection direction) {
    std::vector<std::string> names = TableEntries(direction);
    names.insert(names.end(), {kDescriptorFileName, "Zprava.txt"});
    for (const auto& name : names) {
        // Repeats until nothing more is removed, because a case-sensitive folder can hold both
        // "Prenos.def" and "PRENOS.DEF".
        while (FileNames::removeIgnoreCase(tempFolder / name)) {
        }
    }
}

Outcome UnpackTransferFile(const fs::path& file, const fs::path& tempFolder,
                           TransferDirection direction, Reporter& reporter) {
    RemoveUnpackedFiles(tempFolder, direction);
    reporter.setAbortFlag(false);
    const auto tables = direction == TransferDirection::CentralToShop
                            ? transfer::Direction::CentralToShop
                            : transfer::Direction::ShopToCentral;
    try {
        const TransferArchive archive(file);
        // A file whose tables would unpack to more than they may load is
        // refused as too large before anything is written.
        if (const OutcomeText fits = transfer::OversizedMembers(archive, tables); failed(fits)) {
            reporter.ReportError(fits.error);
            return Outcome::Failed;
        }
        // Only the direction's members, within the size limits and the free
        // space: a file that holds anything else is refused before extraction.
        archive.extractAll(tempFolder, transfer::extractionLimits(tables));
    } catch (const std::exception& error) {
        reporter.ReportError(error.what());
        return Outcome::Failed;
    }
    return Outcome::Done;
}

}  // namespace velorin
