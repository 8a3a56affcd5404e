// The documents of an export as the payments and the marks read them back
// from their temporary file: every document, in the order it was added, as
// often as it is read.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "shop/export/ExportedDocuments.h"

namespace velorin::shop::test {
namespace {

std::vector<ExportedDocument> readAll(const ExportedDocuments& documents) {
    std::vector<ExportedDocument> out;
    ExportedDocuments::Reader reader = documents.read();
    ExportedDocument document;
    while (reader.next(document)) out.push_back(document);
    // Past the last one it stays at the end.
    EXPECT_FALSE(reader.next(document));
    return out;
}

void expectSame(const std::vector<ExportedDocument>& got,
                const std::vector<ExportedDocument>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].receipt, expected[i].receipt);
        EXPECT_EQ(got[i].number, expected[i].number);
        EXPECT_EQ(got[i].doklad, expected[i].doklad);
    }
}

// Many documents with numbers of every length, past the file's buffers.
std::vector<ExportedDocument> manyDocuments() {
    std::vector<ExportedDocument> documents;
    for (int i = 0; i < 20000; ++i)
        documents.push_back(
            {i % 7 != 0, i * 37, "PR" + std::string(i % 23, 'x') + std::to_string(i)});
    return documents;
}

TEST(ExportedDocumentsTest, ReadBackInOrderAsOftenAsRead) {
    const struct {
        const char* name;
        std::vector<ExportedDocument> documents;
    } cases[] = {
        {"none", {}},
        {"one receipt", {{true, 1, "PR0001"}}},
        {"kinds, extreme numbers and texts",
         {{true, 0, ""},
          {false, -5, "Pokladní doklad č. 5"},
          {true, INT_MAX, std::string("A\0B", 3)},
          {false, INT_MIN, "ŽĎŘ-2026/001"},
          {true, 42, std::string(300, 'D')}}},
        {"many", manyDocuments()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExportedDocuments documents;
        for (const ExportedDocument& d : c.documents) documents.add(d);
        EXPECT_EQ(documents.size(), c.documents.size());
        EXPECT_EQ(documents.empty(), c.documents.empty());
        // The payments read them, then the marks.
        expectSame(readAll(documents), c.documents);
        expectSame(readAll(documents), c.documents);
    }
}

TEST(ExportedDocumentsTest, AReadingStoppedHalfWayStartsAgainFromTheFirst) {
    ExportedDocuments documents;
    const std::vector<ExportedDocument> all = {{true, 1, "P1"}, {true, 2, "P2"}, {false, 3, "X3"}};
    for (const ExportedDocument& d : all) documents.add(d);
    {
        ExportedDocuments::Reader reader = documents.read();
        ExportedDocument first;
        ASSERT_TRUE(reader.next(first));
        EXPECT_EQ(first.doklad, "P1");
    }
    expectSame(readAll(documents), all);
}

TEST(ExportedDocumentsTest, AnOverlongNumberIsRefusedAndTheOthersStay) {
    ExportedDocuments documents;
    documents.add({true, 1, "P1"});
    EXPECT_THROW(documents.add({true, 2, std::string(size_t{1} << 17, 'x')}),
                 ExportedDocumentsError);
    documents.add({false, 3, "X3"});
    expectSame(readAll(documents), {{true, 1, "P1"}, {false, 3, "X3"}});
}

}  // namespace
}  // namespace velorin::shop::test
