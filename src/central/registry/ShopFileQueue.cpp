/*
 * Finds the shop files in a folder, reads from each archive just enough to know which shop and
 * transfer it belongs to, and sorts them for import. A file that cannot be read is not dropped: it
 * stays in the list with `readable` false and is sorted behind this central's files. The
 * descriptor passes through a file of fixed name in the scratch folder, so two reads must not use
 * the same folder at once.
 */
#include "central/registry/ShopFileQueue.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <tuple>

#include "bridge/transfer/TransferDescriptor.h"
#include "common/archive/TransferArchive.h"
#include "common/ini/IniSnapshot.h"
#include "common/text/RegionalFormats.h"
#include "common/text/TextCase.h"
#include "common/transfer/TransferFileLimits.h"

namespace velorin::central {

namespace fs = std::filesystem;

// GUIDs are compared without regard to case. An unreadable file never matches, whatever its other
// fields hold.
bool QueuedShopFile::isFor(const std::string& guid) const {
    return readable && type == DescriptorType(TransferDirection::ShopToCentral) &&
           upperCase(centralGuid) == upperCase(guid);
}

std::vector<std::string> ListMatchingFiles(const fs::path& folder, const std::string& pattern) {
    std::vector<std::string> files;
    std::error_code ec;
    // The error code keeps the iteration from throwing: a missing folder gives an empty list, and
    // an error midway ends the list with the files found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) {
            continue;
        }
        const std::string name = it->path().filename().string();
        if (MatchesFilePattern(name, pattern)) {
            files.push_back(it->path().string());
        }
    }
    // A directory is listed in no particular order; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

QueuedShopFile ReadQueuedFile(const std::string& path, const fs::path& scratchFolder) {
    QueuedShopFile file;
    file.path = path;
    file.name = fs::path(path).filename().string();
    try {
        const TransferArchive archive(path);
        std::string member;
        for (const ArchiveMember& listed : archive.members()) {
            if (equalsIgnoreCase(listed.name, kDescriptorFileName)) {
                // Keeps the archive's own spelling, since the name was matched without regard to
                // case and is used to read the member.
                member = listed.name;
                break;
            }
        }
        if (member.empty()) {
            return file;
        }
        const std::string content = archive.read(member, transfer::kMaxDescriptorBytes);
        std::error_code ec;
        fs::create_directories(scratchFolder, ec);
        const fs::path copy = scratchFolder / kDescriptorFileName;
        {
            // The inner block closes the stream, so the content is completely written out before
            // the descriptor is read back.
            std::ofstream out(copy, std::ios::binary | std::ios::trunc);
            out << content;
            if (!out) {
                return file;
            }
        }
        IniSnapshot ini(copy, transfer::kMaxDescriptorBytes, RegionalFormats::czech());
        fs::remove(copy, ec);
        file.type = ini.ReadString("MAIN", "Typ", "");
        file.centralGuid = ini.ReadString("MAIN", "GUIDCentraly", "");
        file.shopId = ini.ReadInteger("MAIN", "IDProdejny", 0);
        file.transferNumber = ini.ReadInteger("MAIN", "IDPrenosu", 0);
        file.shopName = ini.ReadString("MAIN", "NazevProdejny", "");
        // Set last, so an exception in any step before leaves the file marked as unreadable.
        file.readable = true;
    } catch (const std::exception&) {
        file.readable = false;  // its own run reports what is wrong with it
    }
    return file;
}

// Numbers are compared as numbers: shop 2 with transfers 9 and 10 comes before shop 10 with
// transfer 1, where sorting by text would put 10 first. Files of other centrals are compared by
// name alone, because their shop IDs mean nothing here.
void OrderShopFiles(std::vector<QueuedShopFile>& files, const std::string& centralGuid) {
    std::stable_sort(files.begin(), files.end(),
                     [&centralGuid](const QueuedShopFile& a, const QueuedShopFile& b) {
                         const bool ours = a.isFor(centralGuid);
                         if (ours != b.isFor(centralGuid)) {
                             return ours;
                         }
                         if (!ours) {
                             return a.name < b.name;
                         }
                         return std::tie(a.shopId, a.transferNumber, a.name) <
                                std::tie(b.shopId, b.transferNumber, b.name);
                     });
}

}  // namespace velorin::central
