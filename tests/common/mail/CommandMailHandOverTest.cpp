// The mail hand-over: the argument vector the mail command gets, text that
// would read as an option refused, and the command taken from the settings.
#include <gtest/gtest.h>

#include "RecordingMailCommand.h"
#include "common/ini/IniFile.h"
#include "common/mail/CommandMailHandOver.h"
#include "support/TempFolder.h"

namespace velorin {
namespace {

// The quotes, the semicolon, the "$(id)" and the blank in the file name would all be changed or
// split by a shell. Each text must arrive as one argument, exactly as given, with the recipient
// last.
TEST(CommandMailHandOverTest, StartsTheCommandWithSubjectAttachmentAndRecipient) {
    testing::TempFolder folder;
    test::RecordingMailCommand recorder(folder.path());
    CommandMailHandOver mail(recorder.command());
    const std::string attachment = (folder.path() / "PRODEJNA 1.S3C").string();
    const OutcomeText handed = mail.handOver(
        {"prodejna@example.cz", "Aktualizační soubor pro prodejnu \"Brno; $(id)\"", attachment});
    ASSERT_EQ(handed.outcome, Outcome::Done) << handed.error;
    EXPECT_EQ(
        recorder.arguments(),
        (std::vector<std::string>{"--subject", "Aktualizační soubor pro prodejnu \"Brno; $(id)\"",
                                  "--attach", attachment, "prodejna@example.cz"}));
}

TEST(CommandMailHandOverTest, TextThatWouldReadAsAnOptionIsRefused) {
    testing::TempFolder folder;
    test::RecordingMailCommand recorder(folder.path());
    CommandMailHandOver mail(recorder.command());
    const std::string attachment = (folder.path() / "a.S3C").string();
    // Each entry breaks one rule and is otherwise valid: a recipient or subject that starts with a
    // dash, a recipient with a line break, and an empty attachment path.
    const std::vector<MailMessage> refused = {
        {"--utf8", "Předmět", attachment},
        {"-x@example.cz", "Předmět", attachment},
        {"a@example.cz", "--body=ahoj", attachment},
        {"a@example.cz\n--cc", "Předmět", attachment},
        {"a@example.cz", "Předmět", ""},
    };
    for (const auto& message : refused) {
        SCOPED_TRACE(message.recipient + " / " + message.subject);
        const OutcomeText handed = mail.handOver(message);
        EXPECT_EQ(handed.outcome, Outcome::Failed);
        EXPECT_FALSE(handed.error.empty());
    }
    // A relative attachment becomes absolute, so it cannot start with "-".
    std::vector<std::string> args;
    // arguments() only builds the vector and starts nothing, so the check below that the recorder
    // never ran covers this call and all the refusals above.
    ASSERT_EQ(mail.arguments({"a@example.cz", "S", "-a.S3C"}, args).outcome, Outcome::Done);
    // The order is "--subject", the subject, "--attach", the path, so the path is at index 3.
    EXPECT_EQ(args[3].front(), '/');
    EXPECT_FALSE(recorder.ran());
}

// The failed start has to come back from handOver() itself, with the path of the command in the
// text, so that a wrong setting can be recognised.
TEST(CommandMailHandOverTest, AProgramThatCannotStartIsReported) {
    CommandMailHandOver mail("/nonexistent/velorin-mail");
    const OutcomeText handed = mail.handOver({"a@example.cz", "S", "/tmp/a.S3C"});
    EXPECT_EQ(handed.outcome, Outcome::Failed);
    EXPECT_NE(handed.error.find("/nonexistent/velorin-mail"), std::string::npos);
}

// A settings file that doesn't exist and a key with an empty value both lead to the default. Each
// WriteString must be on disk at once, because commandFromSettings gets only the path and reads
// the file while `ini` is still open.
TEST(CommandMailHandOverTest, TheCommandIsASettingWithXdgEmailAsDefault) {
    testing::TempFolder folder;
    const auto settings = folder.path() / "VlrCSet.ini";
    EXPECT_EQ(CommandMailHandOver::commandFromSettings(settings), "xdg-email");
    IniFile ini(settings);
    ini.WriteString("SETTING", "MailCommand", "");
    EXPECT_EQ(CommandMailHandOver::commandFromSettings(settings), "xdg-email");
    ini.WriteString("SETTING", "MailCommand", "/opt/posta/compose");
    EXPECT_EQ(CommandMailHandOver::commandFromSettings(settings), "/opt/posta/compose");
}

}  // namespace
}  // namespace velorin
