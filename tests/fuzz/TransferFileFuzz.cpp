// Fuzzes a whole transfer file as a bridge reads it: unpacking with the
// checks of the members and their sizes, the descriptor with its checks, then
// every table of the direction read as that bridge reads it (the shop holds
// the central's tables at once; the central reads a shop's big tables record
// by record and holds the small ones) within the file's bound, and the values
// checked against their rules. Besides crashes, the heap that one input adds
// while its tables are held must stay below what a bridge may take for a
// file: the allocator's hooks follow every allocation and free.
#include <sanitizer/allocator_interface.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>

#include "bridge/transfer/TransferDescriptor.h"
#include "bridge/transfer/TransferUnpacking.h"
#include "central/salesimport/ShopFileTables.h"
#include "common/text/RegionalFormats.h"
#include "common/transfer/CentralToShopTables.h"
#include "common/transfer/TransferFileLimits.h"
#include "common/ui/ConsoleUserInterface.h"
#include "common/ui/Reporter.h"

namespace {

namespace fs = std::filesystem;

// A bridge stays below 256 MiB; the program itself takes some of it.
constexpr std::size_t kMaxInputHeap = std::size_t{224} << 20;

std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

void onMalloc(const volatile void*, std::size_t size) {
    const long long now =
        liveBytes.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
    long long peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
}

void onFree(const volatile void* pointer) {
    liveBytes.fetch_sub(
        static_cast<long long>(__sanitizer_get_allocated_size(const_cast<const void*>(pointer))));
}

class NullBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
};

void readAsBridge(const fs::path& file, const fs::path& temp, velorin::Reporter& reporter,
                  velorin::TransferDirection direction) {
    if (failed(velorin::UnpackTransferFile(file, temp, direction, reporter))) {
        return;
    }
    velorin::DescriptorExpectation expected;
    expected.direction = direction;
    velorin::TransferDescriptor descriptor;
    if (failed(velorin::ReadTransferDescriptor(temp, expected, reporter,
                                               velorin::RegionalFormats::czech(), descriptor))) {
        return;
    }
    if (direction == velorin::TransferDirection::CentralToShop) {
        velorin::transfer::CentralToShopTables tables;
        (void)velorin::transfer::LoadCentralToShopTables(temp, tables);
    } else {
        velorin::central::ShopFileTables tables;
        (void)tables.open(temp);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path folder =
        fs::temp_directory_path() / ("fuzz-file-" + std::to_string(::getpid()));
    static NullBuffer nothing;
    static std::ostream quiet(&nothing);
    static velorin::ConsoleUserInterface ui(quiet);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder / "temp");
    const fs::path file = folder / "PRENOS.S3X";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    for (auto direction :
         {velorin::TransferDirection::ShopToCentral, velorin::TransferDirection::CentralToShop}) {
        velorin::Reporter reporter(folder / "log.txt", ui);
        reporter.setAutomaticMode(true);
        const long long before = liveBytes.load();
        peakBytes.store(before);
        readAsBridge(file, folder / "temp", reporter, direction);
        const long long added = peakBytes.load() - before;
        if (added > static_cast<long long>(kMaxInputHeap)) {
            std::fprintf(stderr, "one transfer file took %lld bytes of heap, more than %zu\n",
                         added, kMaxInputHeap);
            std::abort();
        }
    }
    return 0;
}
