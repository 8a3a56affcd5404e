// The switches of the XML import run read from one parameter string.
#include <gtest/gtest.h>

#include "money/xmlimport/ImportSwitches.h"

namespace money {
namespace {

// Runs the switch parser on whole parameter strings and compares the fields it returns. The main
// concern is the password, which stands unquoted in the middle of the string and may hold blanks
// or text shaped like switches. Further tests cover the description with the password masked and
// the refusal of text that does not begin with a switch.
TEST(ImportSwitches, ReadsEverySwitchOfTheBridgesCommandLine) {
    struct Case {
        const char* name;
        std::string text;
        std::string password;
        std::string report;
        std::string xml;
    };
    // Starts with the blank that separates it from the password. That blank is not part of the
    // password: in the case with " moje  heslo " the string has two blanks before /fm, and only
    // the first one belongs to the password.
    const std::string tail = " /fmE /ff\"/tmp/Temp/#Prodejky.xml\"";
    // The password reaches up to the blank before /fm, so "/pa /aX /r1" gives "a /aX /r1" and must
    // not change the agenda CEN or the year 2016 read earlier. In the same way, " /a" and " /fb"
    // inside quotes belong to the path.
    const Case cases[] = {
        {"plain", "/eXXXML /fcI#P /ftD /fw- /fr\"/tmp/r.xml\" /aCEN /r2016 /pheslo" + tail, "heslo",
         "/tmp/r.xml", "/tmp/Temp/#Prodejky.xml"},
        {"blanks in the password are kept, also trailing ones",
         "/eXXXML /fcI#P /ftD /fw- /fr\"/tmp/r.xml\" /aCEN /r2016 /p moje  heslo " + tail,
         " moje  heslo ", "/tmp/r.xml", "/tmp/Temp/#Prodejky.xml"},
        {"a password that looks like a switch",
         "/eXXXML /fcI#P /ftD /fw- /fr\"/tmp/r.xml\" /aCEN /r2016 /pa /aX /r1" + tail, "a /aX /r1",
         "/tmp/r.xml", "/tmp/Temp/#Prodejky.xml"},
        {"leading blanks",
         "   /eXXXML /fcI#P /ftD /fw- /fr\"/tmp/r.xml\" /aCEN /r2016 /pheslo" + tail, "heslo",
         "/tmp/r.xml", "/tmp/Temp/#Prodejky.xml"},
        {"an empty password", "/eXXXML /fcI#P /ftD /fw- /fr\"/tmp/r.xml\" /aCEN /r2016 /p" + tail,
         "", "/tmp/r.xml", "/tmp/Temp/#Prodejky.xml"},
        {"quoted paths with blanks and slashes",
         "/eXXXML /fcI#P /ftD /fw- /fr\"/srv/Money S3 /a/#IReport.xml\" /aCEN /r2016 /px"
         " /fmE /ff\"/srv/a /fb/#Prodejky.xml\"",
         "x", "/srv/Money S3 /a/#IReport.xml", "/srv/a /fb/#Prodejky.xml"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto s = ParseImportSwitches(c.text, error);
        ASSERT_TRUE(s.has_value()) << c.name << ": " << error;
        EXPECT_EQ(s->password, c.password) << c.name;
        // Checked apart from the text, because an empty password after /p still counts as given.
        EXPECT_TRUE(s->hasPassword) << c.name;
        // Where it stands, to be blanked in the process's arguments.
        EXPECT_EQ(c.text.substr(s->passwordAt, s->password.size()), c.password) << c.name;
        EXPECT_EQ(s->reportFile, c.report) << c.name;
        EXPECT_EQ(s->xmlFile, c.xml) << c.name;
        // These switches are the same in all cases, so a password or path taken for a switch would
        // show up here.
        EXPECT_EQ(s->exchange, "XXXML") << c.name;
        EXPECT_EQ(s->configuration, "I#P") << c.name;
        EXPECT_EQ(s->documentType, "D") << c.name;
        EXPECT_EQ(s->warnings, "-") << c.name;
        EXPECT_EQ(s->agenda, "CEN") << c.name;
        EXPECT_EQ(s->year, "2016") << c.name;
        EXPECT_EQ(s->mode, "E") << c.name;
    }
}

TEST(ImportSwitches, TheDescriptionNeverShowsThePassword) {
    std::string error;
    const auto s =
        ParseImportSwitches("/eXXXML /fcI#P /fr\"r\" /aCEN /r2016 /ptajné /fmE /ff\"x\"", error);
    ASSERT_TRUE(s.has_value());
    // /ft and /fw were not given and appear with empty values, so the description has the same
    // layout for any set of switches.
    EXPECT_EQ(s->describe(), "/eXXXML /fcI#P /ft /fw /fr\"r\" /aCEN /r2016 /p***** /fmE /ff\"x\"");
    EXPECT_EQ(s->describe().find("tajné"), std::string::npos);
}

TEST(ImportSwitches, TextBeforeTheFirstSwitchIsRefused) {
    std::string error;
    EXPECT_FALSE(ParseImportSwitches("import /aCEN", error).has_value());
    EXPECT_FALSE(error.empty());
    // An empty string is no error; the refusal above concerns only text standing before a switch.
    EXPECT_TRUE(ParseImportSwitches("", error).has_value());
}

}  // namespace
}  // namespace money
