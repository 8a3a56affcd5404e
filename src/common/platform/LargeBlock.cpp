/*
 * Holds one block of raw memory for a single owner: the constructor takes it from the system, a
 * move hands pointer and size over and leaves the source empty, and release() gives it back by the
 * call that matches the constructor's.
 */
#include "common/platform/LargeBlock.h"

#include <cstdlib>
#include <new>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace velorin {

LargeBlock::LargeBlock(std::size_t bytes) : size_(bytes) {
    // mmap refuses a length of zero, so an empty block stays a null pointer, which release()
    // skips.
    if (bytes == 0) {
        return;
    }
#ifdef __linux__
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    // Only advice: a kernel without huge pages serves the block with small ones.
    madvise(mapped, bytes, MADV_HUGEPAGE);
    data_ = static_cast<char*>(mapped);
#else
    data_ = static_cast<char*>(std::malloc(bytes));
    if (data_ == nullptr) {
        throw std::bad_alloc();
    }
#endif
}

LargeBlock::~LargeBlock() {
    release();
}

LargeBlock::LargeBlock(LargeBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

LargeBlock& LargeBlock::operator=(LargeBlock&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void LargeBlock::release() noexcept {
    if (data_ == nullptr) {
        return;
    }
#ifdef __linux__
    // munmap needs the length of the mapping, so size_ is cleared only after it.
    munmap(data_, size_);
#else
    std::free(data_);
#endif
    data_ = nullptr;
    size_ = 0;
}

}  // namespace velorin
