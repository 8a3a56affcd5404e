/*
 * Takes the count from the caller's affinity mask on Linux; elsewhere, or when that fails, from
 * the hardware count, whose 0 (unknown) becomes 1.
 */
#include "common/platform/Processors.h"

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace velorin {

unsigned usableProcessors() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        if (const int count = CPU_COUNT(&set); count > 0) {
            return static_cast<unsigned>(count);
        }
    }
#endif
    const unsigned machine = std::thread::hardware_concurrency();
    return machine > 0 ? machine : 1;
}

}  // namespace velorin
