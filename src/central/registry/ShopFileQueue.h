// The shop files waiting for one unattended import of several files: the
// files of a folder (or of the FTP server) whose names match a pattern, each
// one's descriptor read straight from the archive, in the order they are to
// be booked: shop by shop in the order of the shops' IDs, each shop's files in
// the order of their transfer numbers. Only the order is decided here; every
// file is then imported as a run of its own, with all of that run's checks.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "central/FilePattern.h"

namespace velorin::central {

struct QueuedShopFile {
    std::string path;        // the local file
    std::string name;        // its name as the folder or the server lists it
    std::string remoteName;  // on the FTP server; empty for a file of a folder
    // What its descriptor says; `readable` false when the archive or its
    // descriptor cannot be read (a damaged file, not a transfer file).
    bool readable = false;
    std::string type;  // "PROD>CEN" for a shop's file
    std::string centralGuid;
    int shopId = 0;
    int transferNumber = 0;
    std::string shopName;

    // A readable shop file made for the central with this GUID.
    bool isFor(const std::string& centralGuid) const;
};

// The regular files of `folder` whose names match `pattern`, by name.
std::vector<std::string> ListMatchingFiles(const std::filesystem::path& folder,
                                           const std::string& pattern);

// Reads the descriptor of the file's archive, using `scratchFolder` (created
// and emptied of the descriptor afterwards) for the descriptor alone.
QueuedShopFile ReadQueuedFile(const std::string& path, const std::filesystem::path& scratchFolder);

// Sorts the files into the order they are booked in: this central's files
// by shop ID, transfer number and name; then every other file (damaged,
// foreign, the other direction) by name, to be refused by its own run.
void OrderShopFiles(std::vector<QueuedShopFile>& files, const std::string& centralGuid);

}  // namespace velorin::central
