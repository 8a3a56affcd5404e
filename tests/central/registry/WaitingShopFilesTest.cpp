// The shop files waiting in a folder: which names a pattern takes, what each
// descriptor says, the order they are booked in, and the state of every shop
// that "vlrreg status" and the wizard's grid show from the registry and the
// cards' folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "central/ShopRegistry.h"
#include "central/registry/ShopFileQueue.h"
#include "central/registry/ShopStatus.h"
#include "common/archive/TransferArchive.h"
#include "common/text/DateNumbers.h"
#include "support/TempFolder.h"

namespace velorin::central::test {
namespace {

namespace fs = std::filesystem;

// The tests act as the central with kGuid; a file carrying kOtherGuid belongs to another central.
constexpr const char* kGuid = "{11111111-2222-3333-4444-555555555555}";
constexpr const char* kOtherGuid = "{99999999-2222-3333-4444-555555555555}";

// The files to be listed go into the folder in, while work and scratch folders lie beside it under
// root, so a listing does not pick them up. The status tests further down build on the same
// folders.
class WaitingShopFiles : public ::testing::Test {
  protected:
    // A shop's transfer file: an archive holding its descriptor.
    fs::path shopFile(const std::string& name, int shop, int number,
                      const std::string& guid = kGuid, const std::string& type = "PROD>CEN") {
        const fs::path work = root / ("work-" + name);
        fs::create_directories(work);
        // The stream is a temporary that is closed at the end of the statement, so the descriptor
        // is complete on disk before pack reads it.
        std::ofstream(work / "Prenos.def", std::ios::binary)
            << "[MAIN]\r\nTyp=" << type << "\r\nIDPrenosu=" << number << "\r\nIDProdejny=" << shop
            << "\r\nNazevProdejny=Prodejna " << shop << "\r\nGUIDCentraly=" << guid << "\r\n";
        std::ofstream(work / "zprava.txt", std::ios::binary) << "";
        const fs::path file = in / name;
        TransferArchive::pack(file, {work / "Prenos.def", work / "zprava.txt"});
        return file;
    }

    // Lists the matching names, reads each descriptor and sorts the result for the central kGuid,
    // then gives back the bare names in that order.
    std::vector<std::string> bookingOrder(const std::string& pattern) {
        std::vector<QueuedShopFile> files;
        for (const std::string& path : ListMatchingFiles(in, pattern)) {
            files.push_back(ReadQueuedFile(path, root / "scratch"));
        }
        OrderShopFiles(files, kGuid);
        std::vector<std::string> names;
        for (const QueuedShopFile& file : files) {
            names.push_back(file.name);
        }
        return names;
    }

    // The members folder, root and in are initialised in this order, each from the one before, so
    // they must not be rearranged.
    velorin::testing::TempFolder folder{"waiting-files-"};
    fs::path root = folder.path();
    fs::path in = root / "in";

    void SetUp() override { fs::create_directories(in); }
};

TEST_F(WaitingShopFiles, FilesAreBookedShopByShopInTheOrderOfTheirNumbers) {
    // The names sort differently from the numbers inside, so sorting by name alone would fail.
    // Shops are compared as numbers, which puts 10 after 2, and the files of a shop by transfer
    // number. The two files numbered 1 of shop 1 fall back on their names, b before m. A small
    // .s3p matches the pattern as well.
    shopFile("z-shop1-no2.S3P", 1, 2);
    shopFile("a-shop2-no1.S3P", 2, 1);
    shopFile("m-shop1-no1.s3p", 1, 1);
    shopFile("b-shop1-no1-copy.S3P", 1, 1);
    shopFile("shop10-no1.S3P", 10, 1);
    shopFile("cizi.S3P", 1, 3, kOtherGuid);
    shopFile("centraly.S3P", 1, 4, kGuid, "CEN>PROD");
    std::ofstream(in / "poskozeny.S3P", std::ios::binary) << "PK\x03\x04 and then nothing";
    std::ofstream(in / "readme.txt") << "not a transfer file";
    fs::create_directories(in / "folder.S3P");

    // The text file does not match the pattern and folder.S3P is a directory, so neither is
    // listed. The last three are kept, not dropped, and follow by name: centraly comes before cizi
    // although their numbers are 4 and 3.
    EXPECT_EQ(bookingOrder("*.S3P"),
              (std::vector<std::string>{"b-shop1-no1-copy.S3P", "m-shop1-no1.s3p",
                                        "z-shop1-no2.S3P", "a-shop2-no1.S3P", "shop10-no1.S3P",
                                        // then every file that is no file of this central's
                                        "centraly.S3P", "cizi.S3P", "poskozeny.S3P"}));
    EXPECT_EQ(
        bookingOrder("*shop1-*"),
        (std::vector<std::string>{"b-shop1-no1-copy.S3P", "m-shop1-no1.s3p", "z-shop1-no2.S3P"}));
    EXPECT_TRUE(bookingOrder("*.S3C").empty());
    EXPECT_FALSE(fs::exists(root / "scratch" / "Prenos.def"));
}

TEST_F(WaitingShopFiles, ADescriptorIsReadStraightFromTheArchive) {
    const QueuedShopFile good = ReadQueuedFile(shopFile("p.S3P", 7, 42).string(), root / "s");
    EXPECT_TRUE(good.readable);
    EXPECT_EQ(good.shopId, 7);
    EXPECT_EQ(good.transferNumber, 42);
    EXPECT_EQ(good.shopName, "Prodejna 7");
    EXPECT_TRUE(good.isFor(kGuid));
    EXPECT_TRUE(good.isFor("{11111111-2222-3333-4444-555555555555}"));
    EXPECT_FALSE(good.isFor(kOtherGuid));

    std::ofstream(in / "empty.S3P", std::ios::binary) << "";
    // An empty file and one that is not there both give an entry marked unreadable that belongs to
    // no central, instead of an exception that would stop the whole listing.
    for (const fs::path& bad : {in / "empty.S3P", in / "missing.S3P"}) {
        const QueuedShopFile file = ReadQueuedFile(bad.string(), root / "s");
        EXPECT_FALSE(file.readable) << bad;
        EXPECT_FALSE(file.isFor(kGuid));
    }
    // An archive without a descriptor is no shop file either.
    std::ofstream(root / "x.dat") << "x";
    TransferArchive::pack(in / "nodef.S3P", {root / "x.dat"});
    EXPECT_FALSE(ReadQueuedFile((in / "nodef.S3P").string(), root / "s").readable);
}

TEST(ShopStatusTest, CardTimesReadAsTheCardsWriteThem) {
    const auto time = ParseCardTime("03.01.2027 11:54 hod");
    ASSERT_TRUE(time.has_value());
    EXPECT_EQ(DateNumbers::toDate(*time), (CalendarDate{2027, 1, 3}));
    EXPECT_EQ(DateNumbers::toTime(*time).hour, 11);
    EXPECT_EQ(DateNumbers::toTime(*time).minute, 54);
    // The form is strict: the placeholder text, an empty one, a day that does not exist, missing
    // leading zeros and an hour of 25 each give no value.
    for (const char* text : {"<zatím nebyl proveden>", "", "31.02.2027 10:00 hod",
                             "3.1.2027 11:54 hod", "03.01.2027 25:00 hod"}) {
        EXPECT_FALSE(ParseCardTime(text).has_value()) << text;
    }
}

class ShopStatusRows : public WaitingShopFiles {
  protected:
    // Cards of both delivery kinds get the same folder, so it is the UlozitDoSl flag that decides
    // whether the files there are counted.
    void card(int id, const std::string& lastExport, int exported, const std::string& lastImport,
              int imported, bool folderDelivery) {
        registry.append();
        registry.field("ID") = static_cast<std::int32_t>(id);
        registry.field("Nazev") = "Prodejna " + std::to_string(id);
        registry.field("PoslExport") = lastExport;
        registry.field("PoslIDExp") = static_cast<std::int32_t>(exported);
        registry.field("PoslImport") = lastImport;
        registry.field("PoslIDImp") = static_cast<std::int32_t>(imported);
        registry.field("UlozitDoSl") = folderDelivery;
        registry.field("ExpSlozka") = in.string() + "/";
        registry.field("NazevSoub") = "PRENOSP" + std::to_string(id) + ".S3C";
        registry.post();
    }
    MemTable registry{ShopRegistryLayout(), "mtProdejny"};
};

TEST_F(ShopStatusRows, AQuietShopIsMarkedAndWaitingFilesAreCounted) {
    // A fixed time makes the days countable. The last file of shop 1 is 29 hours old, which gives
    // 1 day; that of shop 2 is 73 hours old, which gives 3 and reaches the limit. Shop 3 was sent
    // a file but never answered, so it is quiet without a day count. Shop 4 has neither and is not
    // quiet.
    const double now = *ParseCardTime("10.01.2027 12:00 hod");
    card(1, "10.01.2027 06:00 hod", 9, "09.01.2027 07:00 hod", 5, true);  // a day ago
    card(2, "10.01.2027 06:00 hod", 9, "07.01.2027 11:00 hod", 4, true);  // three days and more
    card(3, "01.01.2027 06:00 hod", 1, kNotYetDone, 0, false);            // never answered
    card(4, kNotYetDone, 0, kNotYetDone, 0, false);                       // a card not in use yet
    // Shop 1: its own file not yet taken, files 5 (imported) 6 and 7 waiting,
    // a foreign file; shop 2: nothing waiting.
    std::ofstream(in / "PRENOSP1.S3C") << "x";
    shopFile("a5.S3P", 1, 5);
    shopFile("a6.S3P", 1, 6);
    shopFile("a7.S3P", 1, 7);
    shopFile("cizi.S3P", 1, 8, kOtherGuid);
    // Letter case does not matter on the server: prenosp2.s3c counts for the PRENOSP2.S3C of shop
    // 2, and other.S3C belongs to none of the cards.
    const std::vector<std::string> server = {"prenosp2.s3c", "other.S3C"};

    const auto rows = ShopStatuses(registry, now, 3, kGuid, (root / "s").string(), &server);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].daysSinceLastFile, 1);
    EXPECT_FALSE(rows[0].quiet);
    // PRENOSP1.S3C, a6 and a7 make 3. The file a5 is left out because number 5 is already
    // imported, and cizi because of its GUID.
    EXPECT_EQ(rows[0].waitingInFolder, 3);
    EXPECT_EQ(rows[0].waitingOnServer, 0);
    EXPECT_EQ(rows[1].daysSinceLastFile, 3);
    EXPECT_TRUE(rows[1].quiet);
    EXPECT_EQ(rows[1].waitingInFolder, 0);
    EXPECT_EQ(rows[1].waitingOnServer, 1);
    EXPECT_FALSE(rows[2].daysSinceLastFile.has_value());
    EXPECT_TRUE(rows[2].quiet);
    // No value means that the card does not use folder delivery, which differs from the 0 of shop
    // 2, whose folder holds nothing for it.
    EXPECT_FALSE(rows[2].waitingInFolder.has_value());
    EXPECT_FALSE(rows[3].quiet);

    // A longer limit forgives shop 2.
    EXPECT_FALSE(ShopStatuses(registry, now, 4, kGuid, (root / "s").string(), nullptr)[1].quiet);

    std::ostringstream json;
    // With true the server counts are written; the test at the end passes false and expects no
    // waitingOnServer in the text.
    PrintShopStatusJson(rows, 3, true, json);
    const std::string text = json.str();
    EXPECT_NE(text.find("\"quietShops\": 2"), std::string::npos) << text;
    EXPECT_NE(text.find("\"id\": 1, \"name\": \"Prodejna 1\", \"delivery\": \"folder\""),
              std::string::npos);
    EXPECT_NE(text.find("\"lastImport\": {\"number\": 5, \"time\": \"2027-01-09T07:00\"}"),
              std::string::npos);
    EXPECT_NE(text.find("\"lastImport\": {\"number\": 0, \"time\": null}, \"daysSinceLastFile\": "
                        "null, \"waitingInFolder\": null, \"waitingOnServer\": 0, \"quiet\": true"),
              std::string::npos)
        << text;

    std::ostringstream table;
    PrintShopStatusText(rows, false, table);
    std::istringstream lines(table.str());
    std::string header, first;
    std::getline(lines, header);
    std::getline(lines, first);
    // Searching backwards from position 0 can match at the very start alone, so this tests how the
    // header begins. The line after it is shop 1, which is not quiet.
    EXPECT_EQ(header.rfind("ID  Název", 0), 0u) << header;
    EXPECT_NE(first.find("v pořádku"), std::string::npos);
    EXPECT_NE(table.str().find("BEZ SPOJENÍ"), std::string::npos);
}

TEST(ShopStatusTest, JsonEscapesWhatANameMayHold) {
    MemTable registry{ShopRegistryLayout(), "mtProdejny"};
    registry.append();
    registry.field("ID") = std::int32_t{1};
    registry.field("Nazev") = std::string("Pod \"Lípou\" \\ \x01");
    registry.post();
    std::ostringstream json;
    PrintShopStatusJson(ShopStatuses(registry, 0, 3, kGuid, "", nullptr), 3, false, json);
    EXPECT_NE(json.str().find("\"name\": \"Pod \\\"Lípou\\\" \\\\ \\u0001\""), std::string::npos)
        << json.str();
    EXPECT_EQ(json.str().find("waitingOnServer"), std::string::npos);
}

}  // namespace
}  // namespace velorin::central::test
