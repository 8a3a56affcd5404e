#include "common/platform/LargePageHeap.h"

#include <cstdlib>
#include <string>
#include <string_view>

#if defined(__linux__) && defined(__GLIBC__)
#include <unistd.h>
#endif

namespace velorin {

namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr std::string_view kHugePages = "glibc.malloc.hugetlb=1";
// Set with the request: a C library that drops GLIBC_TUNABLES from the
// environment (a program with raised privileges) must not restart forever.
constexpr const char* kRestarted = "VELORIN_LARGE_PAGE_HEAP";

bool requested() {
    const char* tunables = std::getenv(kTunables);
    return tunables != nullptr && std::string_view(tunables).find(kHugePages) != std::string::npos;
}

}  // namespace

void restartWithLargePageHeap(char** argv) {
#if defined(__linux__) && defined(__GLIBC__)
    if (requested() || std::getenv(kRestarted) != nullptr || argv == nullptr ||
        argv[0] == nullptr) {
        return;
    }
    const char* current = std::getenv(kTunables);
    std::string tunables(kHugePages);
    if (current != nullptr && *current != '\0') {
        tunables = std::string(current) + ":" + tunables;
    }
    if (setenv(kTunables, tunables.c_str(), 1) != 0 || setenv(kRestarted, "1", 1) != 0) {
        return;
    }
    execv("/proc/self/exe", argv);
    // The program runs on without the request; its children need not ask again.
#else
    (void)argv;
#endif
}

}  // namespace velorin
