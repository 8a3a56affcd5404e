// The vlrinspect program as a process: output, exit codes, refusal of unsafe archives.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <filesystem>

#include "common/table/MemTable.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// exitCode stays -1 unless the program ends normally in time, so a crash, a timeout or a failed
// start can't be taken for one of the expected codes 0, 1 and 2.
struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

Result run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    Result r;
    if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit) {
        r.exitCode = process.exitCode();
    }
    // The two channels are kept apart, so that standard output can be compared exactly.
    r.out = process.readAllStandardOutput().toStdString();
    r.err = process.readAllStandardError().toStdString();
    return r;
}

Result vlrinspect(const QStringList& args) {
    return run(VELORIN_BIN_DIR "/vlrinspect", args);
}

QString q(const fs::path& p) {
    return QString::fromStdString(p.string());
}

class VlrinspectProcess : public ::testing::Test {
  protected:
    velorin::testing::TempFolder temp_{"velorin-vlrinspect-"};
    fs::path dir_ = temp_.path();
};

}  // namespace

TEST_F(VlrinspectProcess, PrintsASendArchiveTableAsTabSeparatedText) {
    velorin::MemTable archive(
        {velorin::stringField("Soubor", 255), velorin::dateTimeField("Datum")});
    archive.append();
    // The value holds one backslash. The expected row below has two, because the program escapes
    // it in its output.
    archive.field("Soubor") = "Prodejna 1\\únor.S3P";
    // The whole part counts days and the fraction is the time of day: 42735 is 2016-12-31 and .5
    // is noon.
    archive.field("Datum") = 42735.5;
    archive.post();
    archive.saveToFile(dir_ / "archiv.dat");

    const Result shown = vlrinspect({q(dir_ / "archiv.dat")});
    EXPECT_EQ(shown.exitCode, 0) << shown.out << shown.err;
    EXPECT_NE(shown.out.find("Soubor string 255"), std::string::npos) << shown.out;
    // With "-" as second argument the rows go to standard output, while the call above lists the
    // fields.
    const Result rows = vlrinspect({q(dir_ / "archiv.dat"), "-"});
    EXPECT_EQ(rows.exitCode, 0) << rows.err;
    EXPECT_EQ(rows.out, "Soubor\tDatum\nProdejna 1\\\\únor.S3P\t2016-12-31 12:00:00\n");
}

TEST_F(VlrinspectProcess, RefusesAnArchiveWithAFolderInAMemberName) {
    // Python's zipfile writes the member name as given, "../" included. The ordinary Prenos.def
    // comes first, so the refusal must be due to the second entry.
    const Result crafted =
        run("/usr/bin/python3", {"-c",
                                 "import sys, zipfile\n"
                                 "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                 "    z.writestr('Prenos.def', '[MAIN]\\r\\nTyp=PROD>CEN\\r\\n')\n"
                                 "    z.writestr('../ExpDokl.dat', 'x')\n",
                                 q(dir_ / "bad.S3P")});
    // If the archive had not been made, the program would report a missing file instead of the bad
    // name.
    ASSERT_EQ(crafted.exitCode, 0) << crafted.err;
    const Result r = vlrinspect({q(dir_ / "bad.S3P")});
    // A refused archive gives 1, whereas wrong usage and a missing file give 2 in the test below.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("název položky \"../ExpDokl.dat\" není prostý název souboru"),
              std::string::npos)
        << r.out;
}

TEST_F(VlrinspectProcess, UsageAndUnreadableFiles) {
    EXPECT_EQ(vlrinspect({}).exitCode, 2);
    EXPECT_EQ(vlrinspect({"--help"}).exitCode, 0);
    const Result missing = vlrinspect({q(dir_ / "none.S3C")});
    EXPECT_EQ(missing.exitCode, 2);
    // The message is expected on standard output, not on the error channel.
    EXPECT_NE(missing.out.find("does not exist"), std::string::npos);
}
