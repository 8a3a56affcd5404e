/*
 * Turns a mail message into an argument list and starts the mail command with it. handOver() first
 * lets arguments() check the message and build the list, and starts nothing if that refuses. The
 * refusals guard the command's own option parsing, since no shell stands between the two.
 */
#include "common/mail/CommandMailHandOver.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include "common/ini/IniFile.h"

namespace velorin {

namespace {

bool hasControlBreak(const std::string& text) {
    // The length 3 is needed: without it the string would end at the NUL and only the two
    // line-break characters would be searched for.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

}  // namespace

CommandMailHandOver::CommandMailHandOver(std::string command) : command_(std::move(command)) {
    // An empty name falls back to the default, so handOver() has a program name to start even if a
    // caller passes "".
    if (command_.empty()) {
        command_ = kDefaultMailCommand;
    }
}

std::string CommandMailHandOver::commandFromSettings(const std::filesystem::path& settingsFile) {
    IniFile ini(settingsFile);
    const std::string command = ini.ReadString(kMailSettingsSection, kMailCommandKey, "");
    return command.empty() ? std::string(kDefaultMailCommand) : command;
}

bool CommandMailHandOver::arguments(const MailMessage& message, std::vector<std::string>& args,
                                    std::string& error) const {
    // Cleared before the checks, so a refused message leaves an empty list and not the arguments
    // of an earlier call.
    args.clear();
    // xdg-email knows no "--" end of options, so text that would read as an
    // option is refused rather than passed on.
    if (!message.recipient.empty() && message.recipient.front() == '-') {
        error = "Adresa příjemce e-mailu nesmí začínat znakem \"-\": " + message.recipient;
        return false;
    }
    if (!message.subject.empty() && message.subject.front() == '-') {
        error = "Předmět e-mailu nesmí začínat znakem \"-\": " + message.subject;
        return false;
    }
    if (hasControlBreak(message.recipient) || hasControlBreak(message.subject) ||
        hasControlBreak(message.attachment)) {
        error = "Adresa, předmět ani příloha e-mailu nesmí obsahovat konec řádku.";
        return false;
    }
    if (message.attachment.empty()) {
        error = "Chybí příloha e-mailu.";
        return false;
    }
    // An absolute path can never begin with "-".
    std::error_code ec;
    // Makes a file name such as "-a.zip" in /tmp into "/tmp/-a.zip", which cannot be taken for an
    // option.
    std::filesystem::path attachment = std::filesystem::absolute(message.attachment, ec);
    if (ec) {
        attachment = message.attachment;
    }
    // Each option and its value are separate elements, so blanks in a subject or path need no
    // quoting. The recipient goes last and is left out when empty, because an empty argument would
    // still count as an address.
    args = {"--subject", message.subject, "--attach", attachment.string()};
    if (!message.recipient.empty()) {
        args.push_back(message.recipient);
    }
    return true;
}

bool CommandMailHandOver::handOver(const MailMessage& message, std::string& error) {
    std::vector<std::string> args;
    if (!arguments(message, args, error)) {
        return false;
    }
    QStringList list;
    for (const auto& arg : args) {
        list << QString::fromStdString(arg);
    }
    // Success means only that the program was started; its exit code and whether the mail is sent
    // are not known here.
    if (!QProcess::startDetached(QString::fromStdString(command_), list)) {
        error = "Poštovní program \"" + command_ + "\" nelze spustit.";
        return false;
    }
    return true;
}

}  // namespace velorin
