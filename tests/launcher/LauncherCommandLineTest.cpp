// The launchers' "/NAME value" parameters.
#include <gtest/gtest.h>

#include "launcher/LauncherCommandLine.h"

namespace velorin::launcher {
namespace {

struct Case {
    std::vector<std::string> arguments;
    const char* name;
    bool given;
    const char* value;
};

TEST(LauncherCommandLineTest, NamesAndValues) {
    const Case cases[] = {
        {{"/AGENDA", "PRO", "/ROK", "2026"}, "AGENDA", true, "PRO"},
        {{"/AGENDA", "PRO", "/ROK", "2026"}, "ROK", true, "2026"},
        // Names without regard to case, values as written.
        {{"/agenda", "Pro", "/Rok", "2026"}, "AGENDA", true, "Pro"},
        // One argument holding the whole line reads the same.
        {{"/AGENDA PRO /ROK 2026 /EXPORT"}, "ROK", true, "2026"},
        {{"/AGENDA PRO /ROK 2026 /EXPORT"}, "EXPORT", true, ""},
        // Slashes inside a value stay: Linux paths and forward-slashed Windows paths.
        {{"/ESOUBOR", "C:/export/PRENOS.S3P", "/EXPORT"}, "ESOUBOR", true, "C:/export/PRENOS.S3P"},
        {{"/ISOUBOR", "/srv/shop/in/PRENOSP1.S3C", "/DELETE"},
         "ISOUBOR",
         true,
         "/srv/shop/in/PRENOSP1.S3C"},
        // A path that contains a parameter's name is no parameter.
        {{"/ISOUBOR", "/srv/ftp/PRENOSP1.S3C"}, "FTP", false, ""},
        {{"/ESLOZKA", "/data/ROK/out"}, "ROK", false, ""},
        // Blanks inside a value stay; around it they go.
        {{"/ESLOZKA", "  /srv/Money export/  ", "/FTP"}, "ESLOZKA", true, "/srv/Money export/"},
        // "/ROKX" is not "/ROK"; the first occurrence counts.
        {{"/ROKX", "1", "/ROK", "2", "/ROK", "3"}, "ROK", true, "2"},
        {{"/HESLO", "a=b?c"}, "HESLO", true, "a=b?c"},
        {{"/HESLO"}, "HESLO", true, ""},
        {{}, "AGENDA", false, ""},
    };
    for (const Case& c : cases) {
        const LauncherCommandLine line(c.arguments);
        SCOPED_TRACE(line.text() + " -> " + c.name);
        std::string value = "untouched";
        EXPECT_EQ(line.GetParam(c.name, &value), c.given);
        if (c.given) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(LauncherCommandLineTest, TheLineIsEveryArgumentFollowedByABlank) {
    const LauncherCommandLine line({"/AGENDA", "PRO"});
    EXPECT_EQ(line.text(), "/AGENDA PRO ");
    EXPECT_FALSE(line.empty());
    EXPECT_TRUE(LauncherCommandLine({}).empty());
}

}  // namespace
}  // namespace velorin::launcher
