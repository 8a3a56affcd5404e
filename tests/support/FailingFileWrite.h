// Makes one step of every atomic file write fail for the lifetime of the
// object, as a read-only file, a folder without write permission or a full
// disk would: tests reach those paths also when they run as root.
#pragma once

#include "common/platform/AtomicFile.h"

namespace velorin::testing {

class FailingFileWrite {
  public:
    FailingFileWrite(AtomicWriteStep step, int error) {
        setAtomicWriteFault(
            [step, error](AtomicWriteStep current) { return current == step ? error : 0; });
    }
    ~FailingFileWrite() { setAtomicWriteFault({}); }
    FailingFileWrite(const FailingFileWrite&) = delete;
    FailingFileWrite& operator=(const FailingFileWrite&) = delete;
};

}  // namespace velorin::testing
