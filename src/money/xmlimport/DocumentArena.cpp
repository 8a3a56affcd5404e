/*
 * Serves pugixml's memory requests from large blocks while a Use is alive on the calling thread,
 * and from malloc otherwise. A thread-local pointer selects the arena for an allocation; a free
 * does not say where its memory came from, so it is looked up in a mutex-guarded list of living
 * arenas and dropped when one of them owns the address. Blocks are filled front to back by a
 * moving offset, kept by reset for reuse and given back with the arena.
 */
#include "money/xmlimport/DocumentArena.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <pugixml.hpp>

namespace money {

namespace {

// A new block holds at least this much: a document's pages come from a few.
constexpr std::size_t kBlockBytes = 64u * 1024u * 1024u;
constexpr std::size_t kAlignment = alignof(std::max_align_t);

thread_local DocumentArena* allocatingArena = nullptr;

// Every living arena, for frees that may come from any thread.
std::mutex liveMutex;
std::vector<const DocumentArena*> liveArenas;
std::atomic<int> liveCount{0};

void* allocateForPugixml(std::size_t bytes) {
    if (allocatingArena != nullptr) {
        try {
            return allocatingArena->allocate(bytes);
        } catch (const std::bad_alloc&) {
            return nullptr;  // pugixml reports it as out of memory
        }
    }
    return std::malloc(bytes);
}

void deallocateForPugixml(void* pointer) {
    // The counter spares frees the mutex while no arena lives. An arena's address must arrive
    // before that arena is gone, or it would go on to std::free.
    if (liveCount.load(std::memory_order_acquire) > 0) {
        const std::lock_guard lock(liveMutex);
        for (const DocumentArena* arena : liveArenas) {
            if (arena->owns(pointer)) {
                return;  // goes with its arena
            }
        }
    }
    std::free(pointer);
}

void installHooks() {
    static std::once_flag once;
    std::call_once(once, [] {
        pugi::set_memory_management_functions(allocateForPugixml, deallocateForPugixml);
    });
}

}  // namespace

DocumentArena::DocumentArena() {
    installHooks();
    const std::lock_guard lock(liveMutex);
    liveArenas.push_back(this);
    liveCount.fetch_add(1, std::memory_order_release);
}

DocumentArena::~DocumentArena() {
    // Leaving the list comes before the members are destroyed, so a free on another thread cannot
    // walk blocks that are being released.
    const std::lock_guard lock(liveMutex);
    liveArenas.erase(std::find(liveArenas.begin(), liveArenas.end(), this));
    liveCount.fetch_sub(1, std::memory_order_release);
}

char* DocumentArena::allocate(std::size_t bytes) {
    // Rounding up keeps used_ a multiple of the alignment: with an alignment of 16, a request for
    // 20 bytes takes 32.
    const std::size_t rounded = (bytes + kAlignment - 1) / kAlignment * kAlignment;
    // A block with too little room left is passed over and its rest stays unused until reset;
    // after a reset the old blocks are tried in turn before a new one is made.
    while (current_ < blocks_.size() && blocks_[current_].size() - used_ < rounded) {
        ++current_;
        used_ = 0;
    }
    if (current_ == blocks_.size()) {
        velorin::LargeBlock block(std::max(rounded, kBlockBytes));
        const std::lock_guard lock(liveMutex);  // owns() may be walking the blocks
        blocks_.push_back(std::move(block));
        used_ = 0;
    }
    char* memory = blocks_[current_].data() + used_;
    used_ += rounded;
    return memory;
}

void DocumentArena::reset() {
    current_ = 0;
    used_ = 0;
}

bool DocumentArena::owns(const void* pointer) const {
    const auto* p = static_cast<const char*>(pointer);
    // std::less orders pointers into unrelated blocks, which the built-in comparison does not
    // promise.
    const std::less<const char*> before;
    return std::any_of(blocks_.begin(), blocks_.end(), [&](const velorin::LargeBlock& block) {
        return !before(p, block.data()) && before(p, block.data() + block.size());
    });
}

DocumentArena::Use::Use(DocumentArena& arena) : previous_(allocatingArena) {
    allocatingArena = &arena;
}

DocumentArena::Use::~Use() {
    allocatingArena = previous_;
}

}  // namespace money
