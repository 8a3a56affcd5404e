// The command line both sales benchmarks take:
//   [--receipts N ...] [--lines L] [--cash-documents C per 10,000 receipts] [--keep DIR]
//   [--runs R] (the import: runs of it and of the limit by turns, the fastest counts)
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace velorin::bench {

struct SalesBenchOptions {
    std::vector<int> sizes;  // receipts per run
    int lines = 5;
    int cashPerTenThousand = 1000;
    std::filesystem::path base;  // a fresh temporary folder unless --keep
    bool keep = false;
    int runs = 3;  // measured runs of each side, by turns; the fastest counts

    int cashDocuments(int receipts) const {
        return static_cast<int>(static_cast<long long>(receipts) * cashPerTenThousand / 10000);
    }
};

inline SalesBenchOptions ParseSalesBenchOptions(int argc, char** argv, const std::string& prefix,
                                                std::vector<int> defaultSizes) {
    SalesBenchOptions options;
    options.base =
        std::filesystem::temp_directory_path() / (prefix + std::to_string(std::random_device()()));
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--receipts")
            options.sizes.push_back(std::atoi(argv[i + 1]));
        else if (option == "--lines")
            options.lines = std::atoi(argv[i + 1]);
        else if (option == "--cash-documents")
            options.cashPerTenThousand = std::atoi(argv[i + 1]);
        else if (option == "--runs")
            options.runs = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--keep")
            options.base = argv[i + 1], options.keep = true;
    }
    if (options.sizes.empty())
        options.sizes = std::move(defaultSizes);
    return options;
}

}  // namespace velorin::bench
