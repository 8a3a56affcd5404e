// Restarts itself as a program of ours does at start-up, then prints the
// heap request it runs with and its arguments, one a line.
#include <cstdio>
#include <cstdlib>

#include "common/platform/LargePageHeap.h"

int main(int argc, char** argv) {
    velorin::restartWithLargePageHeap(argv);
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    std::printf("GLIBC_TUNABLES=%s\n", tunables != nullptr ? tunables : "(none)");
    for (int i = 1; i < argc; ++i) {
        std::printf("[%s]\n", argv[i]);
    }
    return 0;
}
