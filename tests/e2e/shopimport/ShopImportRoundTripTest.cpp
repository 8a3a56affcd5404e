// Central to shop with real processes: money-admin builds a central with
// sample data and a shop agenda, vlrcen exports automatically for the shop,
// and the shop bridge vlrprod imports the file automatically. The shop's tables are then compared
// field by field with the central's for the card's stores, and the
// reconciliation documents of later exports line by line.
#include <gtest/gtest.h>

#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "accounting/TBFTable.h"
#include "common/archive/TransferArchive.h"
#include "common/settings/TS3IniFile.h"
#include "common/text/Codec.h"
#include "shop/import/ShopImportFixture.h"
#include "support/BridgeRun.h"
#include "support/ModuleFtpRunner.h"
#include "support/StandInMoney.h"
#include "support/TempFolder.h"
#include "support/TestServers.h"
#include "support/ToolRun.h"

namespace velorin::shop::test {
namespace {

namespace fs = std::filesystem;
using money::Variant;

using Row = std::map<std::string, std::string>;

std::string run(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    const velorin::testing::ToolRun r =
        velorin::testing::runTool(program, arguments, {.environment = env, .timeoutMs = 300000});
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << program.toStdString() << "\n" << r.output;
    return r.output;
}

QStringList qt(const std::vector<std::string>& list) {
    QStringList out;
    for (const auto& s : list) out << QString::fromStdString(s);
    return out;
}

class ShopImportRoundTrip : public ::testing::Test {
  protected:
    void SetUp() override {
        money = root / "Money";
        program = root / "Velorin";
        out = root / "Prodejna";
        fs::create_directories(program);
        fs::create_directories(out);
        fs::copy_file(fs::path(VELORIN_BIN_DIR) / "vlrcen", program / "vlrcen");
        fs::copy_file(fs::path(VELORIN_BIN_DIR) / "vlrprod", program / "vlrprod");
        velorin::testing::SampleCentralOptions sample;
        sample.programFolder = "Money";
        sample.users = {{"Novák", "heslo"}};
        sample.cards = 300;
        sample.addresses = 30;
        sample.seed = 7;
        const velorin::testing::SampleCentral made =
            velorin::testing::makeSampleCentral(root, sample);
        central = made.agenda;
        centralYear = made.year;
        admin({"agenda", money.string(), "--code", "PRO", "--name", "Prodejna Brno", "--year",
               "2026", "--shop"});
        run(QString(VELORIN_BIN_DIR) + "/vlrreg",
            qt({central.string(), "--year-dir", centralYear.string(), "--password", "heslo", "add",
                "--name", "Prodejna Brno", "--stores", "1,3", "--series", "PA#YY#;", "--folder",
                out.string(), "--addresses"}));
        shop.programDir = money;
        shop.agenda = money / "DATA" / "AGENDA.PRO";
        shop.year = shop.agenda / "ROK.2026";
        shop.temp = root / "Temp";
        fs::create_directories(shop.temp);
    }

    void admin(const std::vector<std::string>& arguments) {
        run(QString(VELORIN_BIN_DIR) + "/money-admin", qt(arguments));
    }

    // One automatic export for shop 1; the file it delivered.
    fs::path exportAtCentral(int number) {
        expectClean(velorin::testing::RunBridgeUnattended(
            {program / "vlrcen", program, money, centralYear}, "~param" + std::to_string(number),
            "?/IDPRODEJNY=1?/IDPRODEJNY"));
        const fs::path file = out / "PRENOSP1.S3C";
        EXPECT_TRUE(fs::exists(file));
        return file;
    }

    // The shop bridge imports the file in automatic mode, as a scheduler
    // would start it; the file is deleted after a successful import (/DELETE).
    void importAtShop(const fs::path& file) {
        expectClean(velorin::testing::RunBridgeUnattended(
            {program / "vlrprod", program / "VLN_PROD", money, shop.year},
            "~import" + std::to_string(++imports_),
            "?/ISOUBOR=" + file.string() + "?/ISOUBOR?/DELETE=?/DELETE?/ERRORCLOSE=?/ERRORCLOSE"));
        EXPECT_FALSE(fs::exists(file)) << "a successful import with /DELETE removes the file";
        const int imported = TS3IniFile(shop.agenda / "VlrPSet.ini", RegionalFormats::czech())
                                 .ReadInteger("MAIN", "IDPoslImpPrenosu", 0);
        EXPECT_EQ(imported, imports_);
    }

    static void expectClean(const velorin::testing::ToolRun& run) {
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << run.output;
    }

    // The shop bridge in automatic mode with `switches`, as a scheduler
    // would start it.
    velorin::testing::ToolRun runShop(const std::string& switches) {
        return velorin::testing::RunBridgeUnattended(
            {program / "vlrprod", program / "VLN_PROD", money, shop.year},
            "~run" + std::to_string(++runs_), switches + "?/ERRORCLOSE=?/ERRORCLOSE");
    }

    // A copy of the central's `file` with `change` applied to its descriptor
    // "Prenos.def" (members kept in their order).
    fs::path withDescriptor(const fs::path& file, const std::string& name,
                            const std::function<void(std::string&)>& change) {
        const fs::path work = root / ("repack-" + name);
        const TransferArchive archive(file);
        archive.extractAll(work);
        std::string descriptor = velorin::testing::readBytes(work / "Prenos.def");
        change(descriptor);
        velorin::testing::writeBytes(work / "Prenos.def", descriptor);
        std::vector<fs::path> members;
        for (const ArchiveMember& member : archive.members()) members.push_back(work / member.name);
        const fs::path copy = out / name;
        TransferArchive::pack(copy, members);
        return copy;
    }

    // Files left in the shop bridge's temporary folder ("Vln_prod/Temp", the
    // names found without regard to case), in the runs' own folders too;
    // the lock files that mark those folders are not the runs' data.
    std::vector<std::string> leftInShopTemp() const {
        const auto upper = [](const fs::path& name) {
            std::string text = name.filename().string();
            std::transform(text.begin(), text.end(), text.begin(), ::toupper);
            return text;
        };
        std::vector<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(program)) {
            if (!entry.is_regular_file() || upper(entry.path().extension()) == ".LCK")
                continue;
            for (fs::path folder = entry.path().parent_path(); folder != program;
                 folder = folder.parent_path()) {
                if (upper(folder) == "TEMP" && upper(folder.parent_path()) == "VLN_PROD") {
                    left.push_back(entry.path().filename().string());
                    break;
                }
            }
        }
        return left;
    }

    // The shop bridge's log, in the bridge's own folder.
    std::string shopLog() const {
        return fromWin1250(velorin::testing::readBytes(program / "VlrPLog.txt"));
    }

    // Changes the central's quantity of the stock items by `delta`.
    void changeCentralQuantities(const std::vector<std::pair<int, int>>& items, double delta) {
        auto t = money::CreateTBFTable();
        ASSERT_EQ(t->Open((central / "SKSEZZAS").string()), 0);
        ASSERT_EQ(t->SetIndex("Sklad+Cislo"), 0);
        for (const auto& [store, card] : items) {
            ASSERT_EQ(t->SeekKeys({Variant(store), Variant(card)}), money::kStatusFound);
            t->SetFieldValue("Zásoba", t->Value("Zásoba").toDouble() + delta);
            ASSERT_EQ(t->Post(), 0);
        }
    }

    // Stock items of the shop whose card keeps stock.
    std::vector<std::pair<int, int>> stockedItems(std::size_t count) {
        std::set<int> withStock;
        for (const Row& card : TableRows(shop.agenda / "SKKMKART"))
            if (card.at("EvZas") == "1")
                withStock.insert(std::stoi(card.at("Cislo")));
        std::vector<std::pair<int, int>> items;
        for (const Row& item : TableRows(shop.agenda / "SKSEZZAS", "Sklad+Cislo")) {
            const int card = std::stoi(item.at("Cislo"));
            if (withStock.count(card) && items.size() < count)
                items.emplace_back(std::stoi(item.at("Sklad")), card);
        }
        return items;
    }

    velorin::testing::TempFolder rootFolder{"shopimport-e2e-"};
    fs::path root = rootFolder.path();
    fs::path money, program, out, central, centralYear;
    ShopAgenda shop;
    int imports_ = 0;
    int runs_ = 0;
};

// Rows of a table by the key made of `fields`.
std::map<std::string, Row> byKey(const std::vector<Row>& rows,
                                 const std::vector<std::string>& fields) {
    std::map<std::string, Row> keyed;
    for (const Row& row : rows) {
        std::string key;
        for (const auto& f : fields) key += row.at(f) + "|";
        keyed[key] = row;
    }
    return keyed;
}

void expectSameFields(const Row& shopRow, const Row& centralRow, const std::set<std::string>& skip,
                      const std::string& where) {
    for (const auto& [field, value] : centralRow) {
        if (skip.count(field) || !shopRow.count(field))
            continue;
        EXPECT_EQ(shopRow.at(field), value) << where << " field " << field;
    }
}

TEST_F(ShopImportRoundTrip, TheShopMatchesTheCentralForTheCardsStoresAndBooksEveryChange) {
    importAtShop(exportAtCentral(1));

    // Stores 1 and 3, with the slave mark.
    const auto centralStores = byKey(TableRows(central / "SKSEZSKL"), {"Číslo"});
    const auto shopStores = TableRows(shop.agenda / "SKSEZSKL", "Číslo");
    ASSERT_EQ(shopStores.size(), 2u);
    for (const Row& store : shopStores) {
        ASSERT_TRUE(store.at("Číslo") == "1" || store.at("Číslo") == "3");
        expectSameFields(store, centralStores.at(store.at("Číslo") + "|"),
                         {"Slave", "SlaveMask", "GUID"}, "store " + store.at("Číslo"));
        EXPECT_EQ(store.at("Slave"), "1");
    }

    // Stock cards: every field but the GUID (not sent) and, for card types the
    // shop does not know, the flags.
    const auto centralCards = byKey(TableRows(central / "SKKMKART"), {"Cislo"});
    const auto shopCards = TableRows(shop.agenda / "SKKMKART");
    ASSERT_FALSE(shopCards.empty());
    for (const Row& card : shopCards) {
        const Row& source = centralCards.at(card.at("Cislo") + "|");
        std::set<std::string> skip = {"GUID"};
        if (source.at("EvDruhy") == "1")  // a combination no card type stands for
            skip.insert({"Sada", "EvZas", "ZaCenSad", "EvDruhy", "EvVyrCis"});
        expectSameFields(card, source, skip, "card " + card.at("Cislo"));
    }

    // Stock items of the two stores: all that travelled, equal field by field.
    const auto centralItems = byKey(TableRows(central / "SKSEZZAS"), {"Sklad", "Cislo"});
    const auto shopItems = TableRows(shop.agenda / "SKSEZZAS", "Sklad+Cislo");
    std::size_t centralCount = 0;
    for (const auto& [key, item] : centralItems) {
        const Row* card = centralCards.count(item.at("Cislo") + "|")
                              ? &centralCards.at(item.at("Cislo") + "|")
                              : nullptr;
        const bool serial = card && card->at("EvVyrCis") == "1";
        if ((item.at("Sklad") == "1" || item.at("Sklad") == "3") && card && !serial)
            ++centralCount;
    }
    EXPECT_EQ(shopItems.size(), centralCount);
    for (const Row& item : shopItems) {
        const Row& card = centralCards.at(item.at("Cislo") + "|");
        std::set<std::string> skip = {"DatPor", "Posl.N.Cen", "SDPH0",
                                      "Zaok0",  "SpusobZao0", "Cena01"};
        if (card.at("Sada") == "1" && card.at("EvZas") == "0")
            skip.insert("Zásoba");  // sets without stock travel with 0
        expectSameFields(item, centralItems.at(item.at("Sklad") + "|" + item.at("Cislo") + "|"),
                         skip, "item " + item.at("Sklad") + "/" + item.at("Cislo"));
    }

    // Sets, fees, price levels, payment means, address groups: equal tables.
    for (const char* table : {"SKSEZSAD", "SKSZPOPL"})
        EXPECT_EQ(TableRows(shop.agenda / table, "CisKmK+Poradi"),
                  TableRows(central / table, "CisKmK+Poradi"))
            << table;
    const auto shopLevels = byKey(TableRows(shop.agenda / "SKSEZCEN"), {"Zkrat"});
    for (const auto& [key, level] : byKey(TableRows(central / "SKSEZCEN"), {"Zkrat"}))
        expectSameFields(shopLevels.at(key), level, {"SlaveMask", "TypOp"}, "level " + key);
    EXPECT_EQ(TableRows(shop.agenda / "SZMJ", "Kod").size(), TableRows(central / "SZMJ").size());
    const auto shopFirms = byKey(TableRows(shop.agenda / "ADRESARF"), {"GUID"});
    const auto centralFirms = TableRows(central / "ADRESARF");
    EXPECT_EQ(shopFirms.size(), centralFirms.size());
    for (const Row& firm : centralFirms)
        expectSameFields(shopFirms.at(firm.at("GUID") + "|"), firm, {"Cislo"},
                         "firm " + firm.at("Nazev"));

    // The shop's settings record the transfer.
    IniFile settings(shop.agenda / "VlrPSet.ini", RegionalFormats::czech());
    EXPECT_EQ(settings.ReadInteger("MAIN", "IDPoslImpPrenosu", 0), 1);
    EXPECT_EQ(settings.ReadInteger("MAIN", "IDProdejny", 0), 1);
    EXPECT_EQ(settings.ReadString("MAIN", "NazevProdejny", ""), "Prodejna Brno");
    const std::string guid = TS3IniFile(shop.agenda / "Agenda.ini", RegionalFormats::czech())
                                 .ReadString("VLN_PROD", "GUIDCentraly", "");
    EXPECT_EQ(guid.size(), 38u);
    const std::size_t documentsAfterFirst = TableRows(shop.year / "SKSEZDOK").size();
    const std::size_t linesAfterFirst = TableRows(shop.year / "SKSEZPOL").size();

    // One rise and one fall: one receipt and one issue with one line each.
    const auto items = stockedItems(2);
    ASSERT_EQ(items.size(), 2u);
    changeCentralQuantities({items[0]}, 5);
    changeCentralQuantities({items[1]}, -3);
    importAtShop(exportAtCentral(2));
    auto documents = TableRows(shop.year / "SKSEZDOK", "CDokladu");
    ASSERT_EQ(documents.size(), documentsAfterFirst + 2);
    EXPECT_EQ(documents[documentsAfterFirst].at("Typ"), "S");
    EXPECT_EQ(documents[documentsAfterFirst + 1].at("Typ"), "V");
    auto lines = TableRows(shop.year / "SKSEZPOL", "CDokladu+CisloPoloz");
    ASSERT_EQ(lines.size(), linesAfterFirst + 2);
    EXPECT_EQ(lines[linesAfterFirst].at("CKmenKarty"), std::to_string(items[0].second));
    EXPECT_EQ(lines[linesAfterFirst].at("PocetMJ"), "5");
    EXPECT_EQ(lines[linesAfterFirst + 1].at("CKmenKarty"), std::to_string(items[1].second));
    EXPECT_EQ(lines[linesAfterFirst + 1].at("PocetMJ"), "3");
    EXPECT_EQ(lines[linesAfterFirst + 1].at("TypPolozky"), "D");

    // 150 rises: two receipts of 100 and 50 lines.
    const auto many = stockedItems(150);
    ASSERT_EQ(many.size(), 150u);
    changeCentralQuantities(many, 1);
    importAtShop(exportAtCentral(3));
    documents = TableRows(shop.year / "SKSEZDOK", "CDokladu");
    ASSERT_EQ(documents.size(), documentsAfterFirst + 4);
    lines = TableRows(shop.year / "SKSEZPOL", "CDokladu+CisloPoloz");
    std::map<std::string, int> perDocument;
    for (std::size_t i = linesAfterFirst + 2; i < lines.size(); ++i)
        ++perDocument[lines[i].at("CDokladu")];
    ASSERT_EQ(perDocument.size(), 2u);
    EXPECT_EQ(perDocument.begin()->second, 100);
    EXPECT_EQ(perDocument.rbegin()->second, 50);
}

// A quantity as the engine dumps it: at most four decimals.
bool fourDecimals(const std::string& text) {
    const std::size_t point = text.find('.');
    return text.find_first_of("eE") == std::string::npos &&
           (point == std::string::npos || text.size() - point - 1 <= 4);
}

// Three files of a central whose stock changes wholly between them (the
// sample data made again with another seed: quantities with decimals, items
// appearing and going): every quantity the reconciliation writes stays to
// four decimals, none is zero or a tail below 0.0001, and each store and
// card's movements lead from the shop's quantity before the import to the
// one after it, each starting where the one before ended.
TEST_F(ShopImportRoundTrip, ThreeFilesInARowKeepEveryQuantityToFourDecimals) {
    const velorin::testing::SampleCentral sample{money, money / "DATA", central, centralYear};
    std::map<std::string, double> stock;  // "store|card" -> the shop's quantity
    const auto shopStock = [this] {
        std::map<std::string, double> quantities;
        for (const Row& item : TableRows(shop.agenda / "SKSEZZAS"))
            quantities[item.at("Sklad") + "|" + item.at("Cislo")] = std::stod(item.at("Zásoba"));
        return quantities;
    };
    std::set<std::string> movementsSeen;  // "store|card|Poradi"
    for (std::uint32_t seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(seed);
        velorin::testing::SampleCentralOptions options;
        options.stores = 3;
        options.cards = 2000;
        options.addresses = 30;
        options.seed = seed;
        velorin::testing::addSampleCentralData(sample, options);
        importAtShop(exportAtCentral(static_cast<int>(seed) - 10));
        const auto after = shopStock();

        const auto movements = TableRows(shop.year / "SKSEZPOH", "CSkladu+CKmK+Poradi");
        std::map<std::string, double> reached;  // the last movement's ZasPo of this import
        for (const Row& m : movements) {
            const std::string key = m.at("CSkladu") + "|" + m.at("CKmK");
            if (!movementsSeen.insert(key + "|" + m.at("Poradi")).second)
                continue;  // an earlier import's
            const std::string where = "movement " + key + " #" + m.at("Poradi");
            for (const char* field : {"PocetMJ", "ZasPred", "ZasPo"})
                EXPECT_TRUE(fourDecimals(m.at(field))) << where << " " << field << m.at(field);
            const double quantity = std::stod(m.at("PocetMJ"));
            EXPECT_GE(quantity, 0.0001) << where;
            const double before = std::stod(m.at("ZasPred"));
            const double afterMovement = std::stod(m.at("ZasPo"));
            const double expectedBefore = reached.count(key) ? reached[key] : stock[key];
            EXPECT_NEAR(before, expectedBefore, 1e-9) << where;
            EXPECT_NEAR(std::fabs(afterMovement - before), quantity, 1e-9) << where;
            reached[key] = afterMovement;
        }
        EXPECT_FALSE(reached.empty()) << "the stock changed between the files";
        for (const auto& [key, quantity] : reached)
            EXPECT_NEAR(quantity, after.at(key), 1e-9) << "last movement of " << key;

        for (const Row& d : TableRows(shop.agenda / "SKSEZDOD")) {
            const std::string where =
                "delivery " + d.at("CSkladu") + "|" + d.at("CKmk") + "/" + d.at("CDodavky");
            for (const char* field : {"Zasoba", "PocetNakMJ"}) {
                EXPECT_TRUE(fourDecimals(d.at(field))) << where << " " << field << d.at(field);
                const double value = std::stod(d.at(field));
                EXPECT_TRUE(value == 0 || std::fabs(value) >= 0.0001) << where << " " << field;
            }
            if (d.at("CDodavky") != "-1") {
                EXPECT_GE(std::stod(d.at("PocetNakMJ")), 0.0001) << where;
            }
        }
        for (const Row& line : TableRows(shop.year / "SKSEZPOL")) {
            EXPECT_TRUE(fourDecimals(line.at("PocetMJ"))) << line.at("PocetMJ");
            EXPECT_GE(std::stod(line.at("PocetMJ")), 0.0001);
        }
        stock = after;
    }
}

// Files the shop must refuse, each through the real bridge in automatic mode:
// the run ends with 1 and the file's fault in "VlrPLog.txt", and the shop's
// data, settings and the file itself stay as they were.
TEST_F(ShopImportRoundTrip, BadFilesAreRefusedWithTheirTextAndChangeNothing) {
    importAtShop(exportAtCentral(1));  // the shop now knows its number and its central
    const fs::path sound = exportAtCentral(2);
    const std::string bytes = velorin::testing::readBytes(sound);
    const auto replace = [](const std::string& from, const std::string& to) {
        return [from, to](std::string& text) {
            const std::size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        };
    };
    const std::string guid = TS3IniFile(shop.agenda / "Agenda.ini", RegionalFormats::czech())
                                 .ReadString("VLN_PROD", "GUIDCentraly", "");
    ASSERT_FALSE(guid.empty());

    struct Case {
        std::string name;
        fs::path file;
        std::string expected;
    };
    const fs::path notZip = out / "TEXT.S3C";
    velorin::testing::writeBytes(notZip, "Toto není archiv.");
    const fs::path truncated = out / "KRATKY.S3C";
    velorin::testing::writeBytes(truncated, bytes.substr(0, bytes.size() / 2));
    const std::vector<Case> cases = {
        {"not a ZIP", notZip, "TEXT.S3C"},
        {"truncated", truncated, "KRATKY.S3C"},
        {"another shop", withDescriptor(sound, "JINA.S3C", replace("IDProdejny=1", "IDProdejny=2")),
         "soubor, který je určen pro jinou prodejnu."},
        {"another central",
         withDescriptor(sound, "GUID.S3C",
                        replace("GUIDCentraly=" + guid,
                                "GUIDCentraly={00000000-0000-0000-0000-0000000000AB}")),
         "(nesprávný GUID)."},
        {"format version 6", withDescriptor(sound, "VERZE.S3C", replace("IDVer=5", "IDVer=6")),
         "jiný datový identifikátor (6), než jaký očekává tento program (5)."},
    };
    const std::string settingsBefore = velorin::testing::readBytes(shop.agenda / "VlrPSet.ini");
    const auto itemsBefore = TableRows(shop.agenda / "SKSEZZAS", "Sklad+Cislo");
    const auto documentsBefore = TableRows(shop.year / "SKSEZDOK");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const velorin::testing::ToolRun r =
            runShop("?/ISOUBOR=" + c.file.string() + "?/ISOUBOR?/DELETE=?/DELETE");
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(shopLog().find(c.expected), std::string::npos) << shopLog();
        EXPECT_TRUE(fs::exists(c.file));
        EXPECT_EQ(leftInShopTemp(), std::vector<std::string>{});
        EXPECT_EQ(velorin::testing::readBytes(shop.agenda / "VlrPSet.ini"), settingsBefore);
        EXPECT_EQ(TableRows(shop.agenda / "SKSEZZAS", "Sklad+Cislo"), itemsBefore);
        EXPECT_EQ(TableRows(shop.year / "SKSEZDOK"), documentsBefore);
    }
    // The sound file still imports.
    importAtShop(sound);
}

// "/FTP": the central's file is fetched from the shop's FTP server, imported,
// and deleted there (/DELETE); with no file on the server the run ends with 3
// (nothing to do) and says so.
TEST_F(ShopImportRoundTrip, TheShopFetchesTheCentralsFileFromItsFtpServer) {
    velorin::test::FtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    ASSERT_TRUE(velorin::test::UseFtpTestServer(shop.agenda / "VlrPSet.ini", server));

    velorin::testing::ToolRun r = runShop("?/ISOUBOR=PRENOSP1.S3C?/ISOUBOR?/FTP=?/FTP");
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(
        shopLog().find("V tuto chvíli není na FTP serveru k dispozici žádný aktualizační soubor "
                       "ze skladové centrály."),
        std::string::npos)
        << shopLog();

    const fs::path file = exportAtCentral(1);
    server.putFile("PRENOSP1.S3C", velorin::testing::readBytes(file));
    r = runShop("?/ISOUBOR=PRENOSP1.S3C?/ISOUBOR?/FTP=?/FTP?/DELETE=?/DELETE");
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.output << shopLog();
    EXPECT_FALSE(fs::exists(server.root() / "PRENOSP1.S3C"));
    EXPECT_EQ(TS3IniFile(shop.agenda / "VlrPSet.ini", RegionalFormats::czech())
                  .ReadInteger("MAIN", "IDPoslImpPrenosu", 0),
              1);
    EXPECT_FALSE(TableRows(shop.agenda / "SKSEZZAS").empty());
    EXPECT_EQ(shopLog().find(server.password()), std::string::npos);
    // The settings keep no temporary or remote name of the fetched file.
    EXPECT_EQ(velorin::testing::readBytes(shop.agenda / "VlrPSet.ini").find("tmp"),
              std::string::npos);
}

// The central's export to a shop by every secure route, unattended: it
// uploads to FTP over TLS (both kinds) and SFTP, or mails the file through
// SMTP, and the shop fetches it (/FTP) or opens the mailed file and imports
// it. A server the central cannot trust gets nothing and the run says why.
TEST_F(ShopImportRoundTrip, TheCentralsFileTravelsByEverySecureRouteAndIsImported) {
    using velorin::test::TestTls;
    const fs::path centralSettings = central / "VlrCSet.ini";
    const fs::path shopSettings = shop.agenda / "VlrPSet.ini";
    run(QString(VELORIN_BIN_DIR) + "/vlrreg",
        qt({central.string(), "--year-dir", centralYear.string(), "--password", "heslo", "edit",
            "1", "--ftp"}));
    const auto fetchAndImport = [&](const fs::path& onServer) {
        const auto r = runShop("?/ISOUBOR=PRENOSP1.S3C?/ISOUBOR?/FTP=?/FTP?/DELETE=?/DELETE");
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0) << r.output << shopLog();
        EXPECT_FALSE(fs::exists(onServer)) << "/DELETE removes the imported file";
    };
    int expected = 0;
    for (const auto& [name, tls] :
         {std::pair{"explicit", TestTls::Explicit}, std::pair{"implicit", TestTls::Implicit}}) {
        SCOPED_TRACE(name);
        velorin::test::FtpTestServerOptions options;
        options.tls = tls;
        velorin::test::FtpTestServer server(options);
        ASSERT_TRUE(server.running()) << server.error();
        const auto security =
            tls == TestTls::Explicit ? FtpSecurity::ExplicitTls : FtpSecurity::ImplicitTls;
        ASSERT_TRUE(velorin::test::UseTlsFtpTestServer(centralSettings, server, security));
        ASSERT_TRUE(velorin::test::UseTlsFtpTestServer(shopSettings, server, security));
        expectClean(velorin::testing::RunBridgeUnattended(
            {program / "vlrcen", program, money, centralYear}, "~tls" + std::string(name),
            "?/IDPRODEJNY=1?/IDPRODEJNY"));
        ASSERT_TRUE(fs::exists(server.root() / "PRENOSP1.S3C"));
        fetchAndImport(server.root() / "PRENOSP1.S3C");
        ++expected;
        EXPECT_EQ(TS3IniFile(shopSettings, RegionalFormats::czech())
                      .ReadInteger("MAIN", "IDPoslImpPrenosu", 0),
                  expected);
    }
    {
        SCOPED_TRACE("sftp");
        velorin::test::SftpTestServer server;
        ASSERT_TRUE(server.running()) << server.error();
        // Unknown to the central: refused, nothing uploaded, the key named.
        ASSERT_TRUE(velorin::test::UseSftpTestServer(centralSettings, server, false));
        const auto refused = velorin::testing::RunBridgeUnattended(
            {program / "vlrcen", program, money, centralYear}, "~sftp0",
            "?/IDPRODEJNY=1?/IDPRODEJNY?/ERRORCLOSE=?/ERRORCLOSE");
        ASSERT_TRUE(refused.finished);
        EXPECT_NE(refused.exitCode, 0);
        const std::string centralLog =
            fromWin1250(velorin::testing::readBytes(money / "VlrCLog.txt"));
        EXPECT_NE(centralLog.find(server.hostKeyFingerprint()), std::string::npos) << centralLog;
        EXPECT_FALSE(fs::exists(server.root() / "PRENOSP1.S3C"));

        ASSERT_TRUE(velorin::test::UseSftpTestServer(centralSettings, server));
        ASSERT_TRUE(velorin::test::UseSftpTestServer(shopSettings, server));
        expectClean(
            velorin::testing::RunBridgeUnattended({program / "vlrcen", program, money, centralYear},
                                                  "~sftp1", "?/IDPRODEJNY=1?/IDPRODEJNY"));
        ASSERT_TRUE(fs::exists(server.root() / "PRENOSP1.S3C"));
        // The refused run had advanced the card; the shop warns of the gap
        // but imports.
        const auto r = runShop("?/ISOUBOR=PRENOSP1.S3C?/ISOUBOR?/FTP=?/FTP?/DELETE=?/DELETE");
        ASSERT_TRUE(r.finished);
        EXPECT_FALSE(fs::exists(server.root() / "PRENOSP1.S3C")) << shopLog();
    }
    {
        SCOPED_TRACE("smtp");
        velorin::test::SmtpTestServer server;
        ASSERT_TRUE(server.running()) << server.error();
        run(QString(VELORIN_BIN_DIR) + "/vlrreg",
            qt({central.string(), "--year-dir", centralYear.string(), "--password", "heslo", "edit",
                "1", "--email", "prodejna@example.cz"}));
        ASSERT_TRUE(
            velorin::test::UseSmtpTestServer(centralSettings, server, "centrala@example.cz"));
        expectClean(
            velorin::testing::RunBridgeUnattended({program / "vlrcen", program, money, centralYear},
                                                  "~smtp", "?/IDPRODEJNY=1?/IDPRODEJNY"));
        const auto mails = server.parsedMessages();
        ASSERT_EQ(mails.size(), 1u);
        EXPECT_EQ(mails[0].from, "centrala@example.cz");
        EXPECT_EQ(mails[0].to, "prodejna@example.cz");
        EXPECT_EQ(mails[0].subject, "Aktualizační soubor pro prodejnu \"Prodejna Brno\"");
        EXPECT_EQ(mails[0].fileName, "PRENOSP1.S3C");
        const fs::path mailed = out / "PRENOSP1.S3C";
        velorin::testing::writeBytes(mailed, mails[0].attachment);
        const int before = TS3IniFile(shopSettings, RegionalFormats::czech())
                               .ReadInteger("MAIN", "IDPoslImpPrenosu", 0);
        const auto r = runShop("?/ISOUBOR=" + mailed.string() + "?/ISOUBOR?/DELETE=?/DELETE");
        ASSERT_TRUE(r.finished);
        EXPECT_GT(TS3IniFile(shopSettings, RegionalFormats::czech())
                      .ReadInteger("MAIN", "IDPoslImpPrenosu", 0),
                  before)
            << shopLog();
        EXPECT_EQ(
            fromWin1250(velorin::testing::readBytes(money / "VlrCLog.txt")).find(server.password()),
            std::string::npos);
    }
}

}  // namespace
}  // namespace velorin::shop::test
