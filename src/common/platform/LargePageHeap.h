// The heap of a program that fills tens of megabytes at once. On Linux every
// fresh 4 kB page of the heap costs a page fault, and on a virtual machine a
// fault costs some ten microseconds: an import that grows its heap by a
// hundred megabytes spends a quarter of a second there. glibc can give the
// heap transparent huge pages (one fault per 2 MB), but only when asked in
// the environment before the program starts (GLIBC_TUNABLES), so the program
// starts itself once more with the request added. Programs it starts inherit
// the request and do not restart.
#pragma once

namespace velorin {

// Call first in main, before anything reads or changes `argv`. Returns when
// the heap already has the request, when the platform has no such request
// (not Linux with glibc) or when the restart fails (the program then runs as
// it is).
void restartWithLargePageHeap(char** argv);

}  // namespace velorin
