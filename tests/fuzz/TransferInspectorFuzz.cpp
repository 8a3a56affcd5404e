// Fuzzes vlrinspect's inspection of a transfer or table file: any bytes give
// a report, never a crash, a hang or memory beyond the readers' limits. The
// input is written to a file in the temporary folder (point TMPDIR at a
// memory file system for speed), since the inspector works on files.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/transfer/TransferInspector.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("fuzz-inspector-" + std::to_string(::getpid()) + ".S3P");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::ostringstream report;
    (void)velorin::transfer::inspectFile(file, report);
    std::ostringstream rows;
    std::ostringstream errors;
    (void)velorin::transfer::printTable(file, "ExpDokl.dat", rows, errors);
    return 0;
}
