// How many processors this program may run on: those of its affinity mask on
// Linux (a program started with `taskset` or in a container with fewer
// processors than the machine), the machine's elsewhere; at least 1.
#pragma once

namespace velorin {

unsigned usableProcessors();

}  // namespace velorin
