// Memory for one large job that reads, converts or parses tens of megabytes
// at once. On Linux it is an anonymous mapping advised for transparent huge
// pages: filling it costs one page fault per 2 MB instead of one per 4 kB,
// which on a virtual machine is most of what a fresh hundred megabytes cost.
// Elsewhere it is plain heap memory. Its content starts undefined.
#pragma once

#include <cstddef>
#include <memory>

namespace velorin {

class LargeBlock {
  public:
    LargeBlock();
    // Throws std::bad_alloc when the system has no room for it.
    explicit LargeBlock(std::size_t bytes);
    ~LargeBlock();
    LargeBlock(LargeBlock&& other) noexcept;
    LargeBlock& operator=(LargeBlock&& other) noexcept;
    LargeBlock(const LargeBlock&) = delete;
    LargeBlock& operator=(const LargeBlock&) = delete;

    char* data() const { return data_; }
    std::size_t size() const { return size_; }

    // Has the system prepare the block's pages (clear them and map them) on
    // a thread of its own, front to back, while the caller begins to write at
    // the front: the clearing, a good part of the cost of fresh memory, is
    // then done on another processor. Linux only; elsewhere nothing happens.
    void preparePagesAhead();

  private:
    struct Preparer;
    void release() noexcept;

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::unique_ptr<Preparer> preparer_;
};

}  // namespace velorin
