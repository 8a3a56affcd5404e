// The checks of the layers. Includes: a product file, a product program or the
// accounting interface that includes the stand-in (or SQLite, pugixml) fails
// with the file named; the stand-in's programs, the tests and the interface's
// own includes pass. Links: cmake refuses to configure when a product library,
// the interface or a product program links a stand-in target, even through
// other libraries; a program's chosen back end and the stand-in's programs pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "support/ToolRun.h"

namespace {

namespace fs = std::filesystem;
using velorin::testing::runTool;
using velorin::testing::TempFolder;

// The macro is a string literal fixed at build time. Each test runs this one script and passes the
// tree to check as an argument, so the small temporary trees need no copy of it.
const fs::path kScript = fs::path(VELORIN_SOURCE_ROOT) / "scripts" / "check-layers";

// An existing file is replaced, not extended. The folders are made first because ofstream does not
// create them, and binary mode writes every "\n" as it stands on each platform.
void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A tree that keeps the layers: each layer includes what it may.
void writeCleanTree(const fs::path& root) {
    writeFile(root / "src/accounting/TBFTable.h",
              "#pragma once\n#include <string>\n#include \"accounting/Variant.h\"\n");
    writeFile(root / "src/accounting/TBFTable.cpp", "#include \"common/text/TextCase.h\"\n");
    writeFile(root / "src/accounting/MoneyPassword.cpp", "#include \"common/text/Codec.h\"\n");
    writeFile(root / "src/money/SqliteTable.h",
              "#include <sqlite3.h>\n#include \"accounting/TBFTable.h\"\n");
    writeFile(root / "src/shop/import/StockImport.cpp",
              "#include \"accounting/FileSnapshot.h\"\n#include \"common/ini/IniFile.h\"\n"
              "// #include \"money/TableFile.h\" was here once\n");
    writeFile(root / "src/common/text/DateNumbers.h", "#include \"accounting/DayNumber.h\"\n");
    writeFile(root / "apps/vlrprod/main.cpp", "#include \"shop/forms/ShopProgram.h\"\n");
    writeFile(root / "apps/mons3/main.cpp", "#include \"money/xmlimport/XmlImportRun.h\"\n");
    writeFile(root / "apps/money-admin/main.cpp", "#include \"money/netacc/NetAccLock.h\"\n");
    writeFile(root / "tests/shop/import/Fixture.h",
              "#include \"money/installation/Installation.h\"\n");
    writeFile(root / "bench/engine/EngineBench.cpp", "#include <sqlite3.h>\n");
}

// Adds to the file or starts a new one. A case can therefore name a file the clean tree lacks,
// such as src/launcher/MoneyDataLocation.cpp, or put its line after the permitted includes of one
// that is there.
void appendLine(const fs::path& file, const std::string& line) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::app) << line << "\n";
}

// The root is the script's only argument. The result carries the exit code and the output, which
// the tests check separately.
velorin::testing::ToolRun checkLayers(const fs::path& root) {
    return runTool(
        "bash", {QString::fromStdString(kScript.string()), QString::fromStdString(root.string())});
}

// This is the baseline for the cases below: they add one line to this same tree, so a change of
// result can be put down to that line only while this test passes.
TEST(LayersCheck, ACleanTreePasses) {
    TempFolder root("velorin-layers-");
    writeCleanTree(root.path());
    const auto run = checkLayers(root.path());
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(LayersCheck, AnIncludeAcrossTheLayersFailsWithTheFileNamed) {
    struct Case {
        const char* file;
        const char* line;
    };
    // The spellings vary on purpose: blanks around the "#" and angle brackets are valid C++ and
    // must be caught too. Folder alone does not decide: "common/text/TextCase.h" is accepted from
    // src/accounting/TBFTable.cpp in the clean tree and refused from src/accounting/Variant.h
    // here. A new permitted include in the interface belongs in the clean tree, a refused one
    // here.
    const std::vector<Case> cases = {
        {"src/shop/import/StockImport.cpp", "#include \"money/TableFile.h\""},
        {"src/common/text/DateNumbers.h", "#include \"money/Variant.h\""},
        {"src/launcher/MoneyDataLocation.cpp", "#include \"money/installation/Installation.h\""},
        {"src/installer/ModuleFiles.cpp", "  #  include <money/netacc/NetAccLock.h>"},
        {"src/bridge/AccessRights.cpp", "#include \"money/catalogue/MoneyPassword.h\""},
        {"src/central/export/StockExport.cpp", "#include <sqlite3.h>"},
        {"src/common/ini/IniFile.cpp", "#include <pugixml.hpp>"},
        {"apps/vlrprod/main.cpp", "#include \"money/SqliteTable.h\""},
        {"apps/vlrcen/Choice.h", "#include \"money/TableFile.h\""},
        {"src/accounting/TBFTable.h", "#include \"money/SqliteTable.h\""},
        {"src/accounting/Variant.cpp", "#include <sqlite3.h>"},
        {"src/accounting/Guid.h", "#include <pugixml.hpp>"},
        {"src/accounting/MoneyVersion.cpp", "#include \"common/ini/IniFile.h\""},
        {"src/accounting/FileSnapshot.h", "#include <money/FileSnapshot.h>"},
        {"src/accounting/Variant.h", "#include \"common/text/TextCase.h\""},
    };
    for (const Case& c : cases) {
        // A new tree for every case keeps the cases apart. With a shared one, the first bad line
        // would make all later cases fail whether or not theirs was noticed.
        TempFolder root("velorin-layers-");
        writeCleanTree(root.path());
        appendLine(root.path() / c.file, c.line);
        const auto run = checkLayers(root.path());
        // The code must be exactly 1, not merely other than 0: bash itself ends with 127 when it
        // cannot find the script, and that must not pass for a reported include.
        EXPECT_EQ(run.exitCode, 1) << c.file << ": " << c.line << "\n" << run.output;
        // The file has to appear as its path from the root followed by a colon, for example
        // "src/accounting/Guid.h:". The message is printed on failure because the loop goes on to
        // the next case.
        EXPECT_NE(run.output.find(std::string(c.file) + ":"), std::string::npos)
            << c.file << ": " << c.line << "\n"
            << run.output;
    }
}

TEST(LayersCheck, TheStandInsOwnProgramsAndTheTestsMayUseIt) {
    // Several of these lines are refused elsewhere: "money/TableFile.h" fails in apps/vlrcen but
    // passes in apps/mons3 and bench, and pugixml fails in src/accounting but passes in src/money.
    // The outcome depends on who includes, not only on what is included.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"apps/mons3/main.cpp", "#include \"money/TableFile.h\""},
        {"apps/money-admin/main.cpp", "#include \"money/installation/SampleData.h\""},
        {"apps/vlrscreens/LauncherScreens.cpp", "#include \"money/installation/Installation.h\""},
        {"src/money/xmlimport/XmlImportRun.cpp", "#include <pugixml.hpp>"},
        {"tests/money/engine/EngineTest.cpp", "#include \"money/SqliteTable.h\""},
        {"bench/sales_import/Bench.cpp", "#include \"money/TableFile.h\""},
        {"src/accounting/TableSchema.cpp", "#include <vector>"},
    };
    for (const auto& [file, line] : cases) {
        TempFolder root("velorin-layers-");
        writeCleanTree(root.path());
        appendLine(root.path() / file, line);
        const auto run = checkLayers(root.path());
        EXPECT_EQ(run.exitCode, 0) << file << ": " << line << "\n" << run.output;
    }
}

// A project of interface libraries (configures without a compiler) laid out as
// the tree is, with the layers check of cmake/VelorinLayers.cmake at its end.
struct LinkCase {
    const char* links;  // target_link_libraries lines added to the clean project
    const char* chain;  // what the failure names; nullptr: configures
};

// The extra links stand after the add_subdirectory calls, because target_link_libraries needs
// targets that exist, and before velorin_check_layers, so that the check sees them. Linking a
// target from outside its own folder is allowed by the policies that the 3.22 minimum turns on.
velorin::testing::ToolRun configureProject(const fs::path& root, const std::string& links) {
    writeFile(root / "CMakeLists.txt",
              "cmake_minimum_required(VERSION 3.22)\n"
              "project(layers NONE)\n"
              "list(APPEND CMAKE_MODULE_PATH \"" VELORIN_SOURCE_ROOT
              "/cmake\")\n"
              "foreach(dir src/accounting src/money src/common/text src/shop apps/vlrprod "
              "apps/mons3 tests/shop)\n"
              "  add_subdirectory(${dir})\n"
              "endforeach()\n" +
                  links +
                  "include(VelorinLayers)\n"
                  "velorin_check_layers()\n");
    // These folders must match the foreach list above. A folder listed there without a
    // CMakeLists.txt would stop the configure for a reason that has nothing to do with links.
    const std::vector<std::pair<const char*, const char*>> targets = {
        {"src/accounting", "velorin_accounting"},
        {"src/money", "velorin_money"},
        {"src/common/text", "velorin_text"},
        {"src/shop", "velorin_shop_import"},
        {"apps/vlrprod", "vlrprod"},
        {"apps/mons3", "mons3"},
        {"tests/shop", "shop_test"}};
    for (const auto& [dir, target] : targets)
        writeFile(root / dir / "CMakeLists.txt",
                  std::string("add_library(") + target + " INTERFACE)\n");
    // The build folder lies under the root, so projects with different roots share no CMake cache.
    return runTool(VELORIN_CMAKE_COMMAND, {"-S", QString::fromStdString(root.string()), "-B",
                                           QString::fromStdString((root / "build").string())});
}

TEST(LayersCheck, ALinkToTheStandInFailsTheConfigureWithItsChain) {
    const std::string base =
        "target_link_libraries(velorin_money INTERFACE velorin_accounting velorin_text)\n"
        "target_link_libraries(velorin_shop_import INTERFACE velorin_accounting velorin_text)\n"
        "target_link_libraries(velorin_accounting INTERFACE "
        "$<LINK_ONLY:$<TARGET_PROPERTY:VELORIN_ACCOUNTING_BACKEND>>)\n"
        "target_link_libraries(vlrprod INTERFACE velorin_shop_import)\n"
        "set_target_properties(vlrprod PROPERTIES VELORIN_ACCOUNTING_BACKEND velorin_money)\n";
    // The base links velorin_money to velorin_text and velorin_accounting, so the cases that link
    // either of those back to it form a cycle, and the check must still end and name the chain.
    // The LINK_ONLY case expects the plain target name in the chain, without the expression around
    // it.
    const std::vector<LinkCase> cases = {
        {"", nullptr},
        {"target_link_libraries(mons3 INTERFACE velorin_money)\n", nullptr},
        {"target_link_libraries(shop_test INTERFACE velorin_shop_import velorin_money)\n", nullptr},
        {"target_link_libraries(velorin_shop_import INTERFACE velorin_money)\n",
         "velorin_shop_import -> velorin_money"},
        {"target_link_libraries(velorin_text INTERFACE $<LINK_ONLY:velorin_money>)\n",
         "velorin_text -> velorin_money"},
        {"target_link_libraries(velorin_text INTERFACE mons3)\n"
         "target_link_libraries(mons3 INTERFACE velorin_money)\n",
         "velorin_text -> mons3 -> velorin_money"},
        {"target_link_libraries(velorin_accounting INTERFACE velorin_money)\n",
         "velorin_accounting -> velorin_money"},
        {"target_link_libraries(vlrprod INTERFACE velorin_money)\n", "vlrprod -> velorin_money"},
    };
    for (const LinkCase& c : cases) {
        TempFolder root("velorin-layers-");
        const auto run = configureProject(root.path(), base + c.links);
        // A case without a chain has to configure. The continue also keeps the null pointer away
        // from the std::string built from it further down.
        if (!c.chain) {
            EXPECT_EQ(run.exitCode, 0) << c.links << run.output;
            continue;
        }
        EXPECT_NE(run.exitCode, 0) << c.links << run.output;
        // cmake wraps its messages: compare with the line breaks taken out.
        std::string flat;
        // Wrapped lines are indented, so a break leaves "->", a line end and two blanks before the
        // next name. Dropping the line end gives "->  velorin_money" with two blanks, which the
        // next loop reduces to one.
        for (char ch : run.output)
            if (ch != '\n')
                flat += ch;
        std::string unwrapped;
        // A blank is skipped when another follows, so the last blank of each run stays. The length
        // test keeps the look ahead inside the text.
        for (std::size_t i = 0; i < flat.size(); ++i)
            if (!(flat[i] == ' ' && i + 1 < flat.size() && flat[i + 1] == ' '))
                unwrapped += flat[i];
        EXPECT_NE(unwrapped.find("links the accounting stand-in: " + std::string(c.chain)),
                  std::string::npos)
            << c.links << run.output;
    }
}

// The same check on the real sources. When it fails, the script's output is the place to look, not
// this test.
TEST(LayersCheck, ThisTreeKeepsTheLayers) {
    const auto run = checkLayers(VELORIN_SOURCE_ROOT);
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
