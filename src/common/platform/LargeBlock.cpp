#include "common/platform/LargeBlock.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace velorin {

struct LargeBlock::Preparer {
    std::atomic<bool> stop{false};
    std::thread thread;
};

LargeBlock::LargeBlock() = default;

LargeBlock::LargeBlock(std::size_t bytes) : size_(bytes) {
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
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      preparer_(std::move(other.preparer_)) {}

LargeBlock& LargeBlock::operator=(LargeBlock&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        preparer_ = std::move(other.preparer_);
    }
    return *this;
}

void LargeBlock::preparePagesAhead() {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (data_ == nullptr || preparer_) {
        return;
    }
    preparer_ = std::make_unique<Preparer>();
    preparer_->thread = std::thread([data = data_, size = size_, stop = &preparer_->stop] {
        // A huge page at a time, so the writer's own faults are never kept
        // waiting long; a kernel that cannot do it leaves the pages to the writer.
        constexpr std::size_t kStep = std::size_t{2} << 20;
        for (std::size_t at = 0; at < size && !stop->load(std::memory_order_relaxed); at += kStep) {
            if (madvise(data + at, std::min(kStep, size - at), MADV_POPULATE_WRITE) != 0) {
                return;
            }
        }
    });
#endif
}

void LargeBlock::release() noexcept {
    if (preparer_) {
        preparer_->stop = true;
        preparer_->thread.join();
        preparer_.reset();
    }
    if (data_ == nullptr) {
        return;
    }
#ifdef __linux__
    munmap(data_, size_);
#else
    std::free(data_);
#endif
    data_ = nullptr;
    size_ = 0;
}

}  // namespace velorin
