// The help pages as a clerk's browser shows them: every page beside the
// built programs is rendered by headless Chromium; every link and stylesheet
// it parsed must lead to a file of the same help, every topic the programs
// open must be there, every page must be reachable from its program's
// "pgMain.htm", and a picture of each page is kept for a person to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBin = VELORIN_BIN_DIR;

// Headless Chromium with a profile of its own that it never shares.
class Browser {
  public:
    Browser() : profile_("velorin-chromium-") {}

    static QString program() { return QStandardPaths::findExecutable("chromium"); }

    // The document as the browser parsed it; empty when it did not render.
    std::string dom(const fs::path& page) { return run({"--dump-dom", url(page)}).toStdString(); }

    bool screenshot(const fs::path& page, const fs::path& picture) {
        run({"--screenshot=" + QString::fromStdString(picture.string()), "--window-size=1000,900",
             "--hide-scrollbars", url(page)});
        return fs::is_regular_file(picture);
    }

  private:
    static QString url(const fs::path& page) {
        return "file://" + QString::fromStdString(fs::absolute(page).string());
    }

    QByteArray run(QStringList arguments) {
        QStringList flags{"--headless",
                          "--disable-gpu",
                          "--no-first-run",
                          "--disable-background-networking",
                          "--disable-component-update",
                          "--disable-sync",
                          "--user-data-dir=" + QString::fromStdString(profile_.path().string())};
        if (geteuid() == 0) {
            flags << "--no-sandbox";  // Chromium refuses to run as root with its sandbox
        }
        QProcess process;
        process.start(program(), flags + arguments);
        if (!process.waitForFinished(120000) || process.exitCode() != 0) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        return process.readAllStandardOutput();
    }

    velorin::testing::TempFolder profile_;
};

std::vector<fs::path> helpPages() {
    std::vector<fs::path> pages;
    for (const auto& entry : fs::recursive_directory_iterator(kBin / "napoveda")) {
        if (entry.is_regular_file() && entry.path().extension() == ".htm") {
            pages.push_back(entry.path());
        }
    }
    pages.push_back(kBin / "insmon.html");
    std::sort(pages.begin(), pages.end());
    return pages;
}

// The targets of the page's links and stylesheets, fragments dropped.
std::vector<std::string> references(const std::string& dom) {
    static const std::regex attribute(R"re((?:href|src)="([^"]*)")re");
    std::vector<std::string> found;
    for (std::sregex_iterator it(dom.begin(), dom.end(), attribute), end; it != end; ++it) {
        std::string target = (*it)[1].str();
        target = target.substr(0, target.find('#'));
        found.push_back(target);
    }
    return found;
}

class HelpPagesInTheBrowser : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "help_pages_browser_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) {
            new QCoreApplication(argc, argv);
        }
    }
    void SetUp() override {
        ASSERT_FALSE(Browser::program().isEmpty()) << "chromium is not installed (scripts/deps)";
    }
    Browser browser;
};

TEST_F(HelpPagesInTheBrowser, EveryTopicTheProgramsOpenIsThere) {
    for (const char* topic : {"insvlr/pgMain.htm", "vlrcen/pgMain.htm", "vlrcen/pgKartaProd.htm",
                              "vlrprod/pgMain.htm", "vlrprun/pgMain.htm"}) {
        EXPECT_TRUE(fs::is_regular_file(kBin / "napoveda" / topic)) << topic;
    }
    EXPECT_TRUE(fs::is_regular_file(kBin / "insmon.html"));
}

TEST_F(HelpPagesInTheBrowser, EveryPageRendersInCzechWithoutScriptsAndEveryLinkLeadsToAPage) {
    std::map<fs::path, std::set<fs::path>> linksOf;
    for (const fs::path& page : helpPages()) {
        SCOPED_TRACE(page.string());
        const std::string dom = browser.dom(page);
        ASSERT_FALSE(dom.empty()) << "the browser did not render the page";
        EXPECT_NE(dom.find("<html lang=\"cs\">"), std::string::npos);
        EXPECT_NE(dom.find("<h1>"), std::string::npos);
        EXPECT_EQ(dom.find("<script"), std::string::npos);
        for (const std::string& target : references(dom)) {
            if (target.starts_with("mailto:")) {
                continue;
            }
            EXPECT_EQ(target.find(':'), std::string::npos)
                << target << ": the help links only to its own pages";
            const fs::path file = (page.parent_path() / target).lexically_normal();
            EXPECT_TRUE(fs::is_regular_file(file)) << "broken link " << target;
            linksOf[page].insert(file);
        }
        if (page.parent_path().parent_path().filename() == "napoveda") {
            EXPECT_TRUE(linksOf[page].count(page.parent_path() / "velorin.css"))
                << "the page does not use the shared stylesheet";
        }
    }

    // Every page of a program's help is reachable from its "pgMain.htm".
    for (const char* program : {"insvlr", "vlrcen", "vlrprod", "vlrprun"}) {
        const fs::path folder = kBin / "napoveda" / program;
        std::set<fs::path> seen{folder / "pgMain.htm"};
        std::vector<fs::path> open{folder / "pgMain.htm"};
        while (!open.empty()) {
            const fs::path page = open.back();
            open.pop_back();
            for (const fs::path& next : linksOf[page]) {
                if (next.extension() == ".htm" && seen.insert(next).second) {
                    open.push_back(next);
                }
            }
        }
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ".htm") {
                EXPECT_TRUE(seen.count(entry.path())) << entry.path() << " is linked from nowhere";
            }
        }
    }
}

TEST_F(HelpPagesInTheBrowser, APictureOfEveryPage) {
    const fs::path pictures = VELORIN_HELP_SCREENSHOTS;
    fs::create_directories(pictures);
    for (const fs::path& page : helpPages()) {
        const std::string name =
            page.parent_path().filename().string() + "-" + page.stem().string() + ".png";
        EXPECT_TRUE(browser.screenshot(page, pictures / name)) << page;
    }
}

}  // namespace
