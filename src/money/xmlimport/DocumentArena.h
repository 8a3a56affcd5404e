// Memory for one parsed document. The tree of a 40 MB MoneyData document is
// about 100 MB of nodes in some three thousand pages; while a Use is alive,
// pugixml takes those pages (and the document's text is put) into a few large
// blocks (huge pages on Linux, see LargeBlock) instead of the heap, and they
// all go at once with the arena.
//
// Declare the arena before the document it serves and destroy the document
// first: pugixml's frees of arena memory are ignored only while the arena lives.
#pragma once

#include <cstddef>
#include <vector>

#include "common/platform/LargeBlock.h"

namespace money {

class DocumentArena {
  public:
    DocumentArena();
    ~DocumentArena();
    DocumentArena(const DocumentArena&) = delete;
    DocumentArena& operator=(const DocumentArena&) = delete;

    // `bytes` of memory aligned for any object, from the current block or a
    // new one. Throws std::bad_alloc.
    char* allocate(std::size_t bytes);
    bool owns(const void* pointer) const;
    // Everything allocated so far is given up and its memory handed out
    // again: for the next document, once the last one's tree is gone.
    void reset();

    // pugixml allocates from `arena` on this thread while this lives.
    class Use {
      public:
        explicit Use(DocumentArena& arena);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

      private:
        DocumentArena* previous_;
    };

  private:
    std::vector<velorin::LargeBlock> blocks_;
    std::size_t current_ = 0;  // the block allocated from
    std::size_t used_ = 0;     // of the current block
};

}  // namespace money
