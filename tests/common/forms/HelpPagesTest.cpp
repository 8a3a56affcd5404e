// Help links: a page opens in the browser, and whatever keeps it from
// opening is told in a Czech box; a link is reached and started from the
// keyboard as well as with the mouse.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <fstream>

#include "common/forms/HelpPages.h"
#include "common/forms/LinkLabel.h"
#include "common/forms/QtTestSupport.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

namespace velorin {
namespace {

namespace fs = std::filesystem;
using Kind = ScriptedDialogs::Kind;

// The results are compared as fs::path, so doubled separators would not matter, but a missing
// final slash would: a path ending in "/" has an empty last element.
TEST(HelpPages, TheHelpFolderLiesBesideTheProgram) {
    EXPECT_EQ(fs::path(HelpFolder("/srv/money/", "vlrprun")),
              fs::path("/srv/money/napoveda/vlrprun/"));
}

TEST(HelpPages, APageOpensOrTheBoxSaysWhyNot) {
    testing::TempFolder folder;
    // Of the two program names used, vlrcen gets its folder created and vlrprod does not, which is
    // what the "folder missing" row relies on.
    const std::string help = HelpFolder(folder.path().string(), "vlrcen");
    fs::create_directories(help);
    std::ofstream(fs::path(help) / "pgMain.htm") << "<html></html>";

    struct Case {
        const char* name;
        std::string helpFolder;
        std::string topic;
        bool browserStarts;
        const char* box;  // nullptr: the page opens without a box
    };
    // Each row after the first spoils one thing: the topic, the folder, the folder name left
    // empty, or the start of the browser. The box text therefore has to name that very cause.
    const std::vector<Case> cases{
        {"page there", help, "pgMain.htm", true, nullptr},
        {"page missing", help, "pgKartaProd.htm", true, "v nápovědě chybí stránka"},
        {"folder missing", HelpFolder(folder.path().string(), "vlrprod"), "pgMain.htm", true,
         "složka s nápovědou"},
        {"no help at all", "", "pgMain.htm", true, "nemá nápovědu"},
        {"browser does not start", help, "pgMain.htm", false, "internetovém prohlížeči"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so boxes recorded for an earlier row cannot be counted here.
        ScriptedDialogs dialogs;
        dialogs.openFileSucceeds = c.browserStarts;
        const bool opened = succeeded(OpenHelpTopic(dialogs, nullptr, c.helpFolder, c.topic));
        EXPECT_EQ(opened, c.box == nullptr);
        const auto boxes = dialogs.texts(Kind::Message);
        if (c.box == nullptr) {
            EXPECT_TRUE(boxes.empty());
            // Must hold before element 0 is read below; a failed ASSERT leaves the whole test, so
            // later rows are not run.
            ASSERT_EQ(dialogs.texts(Kind::OpenFile).size(), 1u);
            EXPECT_EQ(fs::path(dialogs.texts(Kind::OpenFile)[0].toStdString()),
                      fs::path(help) / c.topic);
            // The checks below need a box text, and this row has none.
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].contains(QString::fromUtf8(c.box))) << boxes[0].toStdString();
    }
}

TEST(LinkLabel, TabReachesTheLinkAndEnterOrSpaceStartsIt) {
    QWidget window;
    auto* before = new QPushButton("Před");
    auto* link = new LinkLabel("Zobrazit nápovědu");
    auto* after = new QPushButton("Za");
    auto* layout = new QHBoxLayout(&window);
    // Adding to the layout makes the window the parent of the three controls, so they are
    // destroyed with it. The order of adding is also the order Tab is expected to take.
    layout->addWidget(before);
    layout->addWidget(link);
    layout->addWidget(after);
    int clicks = 0;
    QObject::connect(link, &LinkLabel::clicked, [&] { ++clicks; });
    window.show();
    window.activateWindow();
    // A widget reports hasFocus() only in an active window, so the focus checks would fail without
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();

    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(link->hasFocus());
    // The focus shows: the link is underlined while it has it.
    EXPECT_TRUE(link->font().underline());
    // Qt tells the main Enter key (Key_Return) from the keypad one (Key_Enter); with the space bar
    // that makes three clicks.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        QTest::keyClick(link, key);
    }
    EXPECT_EQ(clicks, 3);
    // Any other key must leave the count at 3.
    QTest::keyClick(link, Qt::Key_A);
    EXPECT_EQ(clicks, 3);

    QTest::keyClick(link, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_FALSE(link->font().underline());
}

}  // namespace
}  // namespace velorin
