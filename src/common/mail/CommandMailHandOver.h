// The mail hand-over through a desktop mail command ("xdg-email" by default):
// started with an argument vector, never through a shell, as
//   COMMAND --subject SUBJECT --attach FILE RECIPIENT
// The command is a site setting: section "SETTING", key "MailCommand" of the
// bridge's settings file ("VlrCSet.ini").
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/mail/MailHandOver.h"

namespace velorin {

inline constexpr const char* kMailSettingsSection = "SETTING";
inline constexpr const char* kMailCommandKey = "MailCommand";
inline constexpr const char* kDefaultMailCommand = "xdg-email";

class CommandMailHandOver : public MailHandOver {
  public:
    explicit CommandMailHandOver(std::string command = kDefaultMailCommand);

    // The command named in the settings file, or the default when the key is
    // missing or empty.
    static std::string commandFromSettings(const std::filesystem::path& settingsFile);

    const std::string& command() const { return command_; }

    // The arguments the command gets (without the command itself). Failed
    // with the reason when the message cannot be passed safely: a recipient
    // or subject beginning with "-" would be read as an option, and text
    // with a line break or a NUL has no place in a single argument.
    OutcomeText arguments(const MailMessage& message, std::vector<std::string>& args) const;

    // Starts the command detached (the mail program outlives the bridge).
    OutcomeText handOver(const MailMessage& message) override;

  private:
    std::string command_;
};

}  // namespace velorin
