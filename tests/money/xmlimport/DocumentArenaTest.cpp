// The memory a parsed document lives in: pugixml's pages come from the arena
// only while it is in use, and its frees of them are left to the arena.
#include <gtest/gtest.h>

#include <cstdint>
#include <pugixml.hpp>
#include <string>

#include "money/xmlimport/DocumentArena.h"

namespace money::test {
namespace {

std::string receipts(int count) {
    std::string xml = "<MoneyData><SeznamProdejka>";
    for (int i = 0; i < count; ++i) {
        xml += "<Prodejka><CisloDokla>PR" + std::to_string(i) + "</CisloDokla></Prodejka>";
    }
    return xml + "</SeznamProdejka></MoneyData>";
}

TEST(DocumentArena, ATreeParsedInUseLivesInTheArenaAndLaterTreesOnTheHeap) {
    std::string text = receipts(20000);  // more than one of pugixml's pages
    DocumentArena arena;
    {
        pugi::xml_document inArena;
        {
            const DocumentArena::Use use(arena);
            ASSERT_TRUE(inArena.load_buffer_inplace(text.data(), text.size()));
        }
        const pugi::xml_node last = inArena.child("MoneyData").child("SeznamProdejka").last_child();
        EXPECT_TRUE(arena.owns(last.internal_object()));
        EXPECT_STREQ(last.child_value("CisloDokla"), "PR19999");

        pugi::xml_document onHeap;
        ASSERT_TRUE(onHeap.load_string(receipts(3000).c_str()));
        EXPECT_FALSE(arena.owns(onHeap.first_child().last_child().internal_object()));
        // Both trees go here, before the arena: the sanitizers see a wrong free.
    }
}

TEST(DocumentArena, AllocationsAreAlignedAndALargeOneGetsABlockOfItsOwn) {
    DocumentArena arena;
    const std::size_t sizes[] = {1, 3, 24, 100u * 1024u * 1024u, 7};
    for (const std::size_t size : sizes) {
        char* memory = arena.allocate(size);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % alignof(std::max_align_t), 0u) << size;
        EXPECT_TRUE(arena.owns(memory) && arena.owns(memory + size - 1)) << size;
        memory[0] = 'x';
        memory[size - 1] = 'y';
    }
    int onStack = 0;
    EXPECT_FALSE(arena.owns(&onStack));
}

TEST(DocumentArena, AfterAResetTheNextTreeTakesTheSameMemory) {
    DocumentArena arena;
    const void* firstNode = nullptr;
    for (int round = 0; round < 3; ++round) {
        std::string text = receipts(20000);
        pugi::xml_document document;
        {
            const DocumentArena::Use use(arena);
            ASSERT_TRUE(document.load_buffer_inplace(text.data(), text.size()));
        }
        const pugi::xml_node list = document.child("MoneyData").child("SeznamProdejka");
        EXPECT_STREQ(list.last_child().child_value("CisloDokla"), "PR19999");
        if (round == 0) {
            firstNode = list.internal_object();
        }
        EXPECT_EQ(list.internal_object(), firstNode) << round;
        document.reset();
        arena.reset();
    }
}

}  // namespace
}  // namespace money::test
