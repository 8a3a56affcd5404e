/*
 * Turns a mail message into an argument list and starts the desktop mail command with it.
 * handOver() first lets arguments() check the message and build the list, and starts the program
 * only if that succeeds, so a refused message launches nothing. The object holds just the command
 * name, which commandFromSettings() can supply from the settings file. Success means that the
 * program was started, not that the mail was sent.
 */
#include "common/mail/CommandMailHandOver.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include "common/ini/IniFile.h"

namespace velorin {

namespace {

bool hasControlBreak(const std::string& text) {
    // The explicit length 3 keeps the NUL in the set; built from the bare literal, the set would
    // end before it.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

}  // namespace

CommandMailHandOver::CommandMailHandOver(std::string command) : command_(std::move(command)) {
    if (command_.empty()) {
        command_ = kDefaultMailCommand;
    }
}

std::string CommandMailHandOver::commandFromSettings(const std::filesystem::path& settingsFile) {
    IniFile ini(settingsFile);
    const std::string command = ini.ReadString(kMailSettingsSection, kMailCommandKey, "");
    return command.empty() ? std::string(kDefaultMailCommand) : command;
}

OutcomeText CommandMailHandOver::arguments(const MailMessage& message,
                                           std::vector<std::string>& args) const {
    // Cleared first, so a refusal below leaves the list empty.
    args.clear();
    // xdg-email knows no "--" end of options, so text that would read as an
    // option is refused rather than passed on.
    if (!message.recipient.empty() && message.recipient.front() == '-') {
        return OutcomeText::failure("Adresa příjemce e-mailu nesmí začínat znakem \"-\": " +
                                    message.recipient);
    }
    if (!message.subject.empty() && message.subject.front() == '-') {
        return OutcomeText::failure("Předmět e-mailu nesmí začínat znakem \"-\": " +
                                    message.subject);
    }
    if (hasControlBreak(message.recipient) || hasControlBreak(message.subject) ||
        hasControlBreak(message.attachment)) {
        return OutcomeText::failure(
            "Adresa, předmět ani příloha e-mailu nesmí obsahovat konec řádku.");
    }
    if (message.attachment.empty()) {
        return OutcomeText::failure("Chybí příloha e-mailu.");
    }
    // An absolute path can never begin with "-".
    std::error_code ec;
    std::filesystem::path attachment = std::filesystem::absolute(message.attachment, ec);
    if (ec) {
        attachment = message.attachment;
    }
    args = {"--subject", message.subject, "--attach", attachment.string()};
    if (!message.recipient.empty()) {
        args.push_back(message.recipient);
    }
    return OutcomeText::done();
}

OutcomeText CommandMailHandOver::handOver(const MailMessage& message) {
    std::vector<std::string> args;
    OutcomeText checked = arguments(message, args);
    if (failed(checked)) {
        return checked;
    }
    QStringList list;
    for (const auto& arg : args) {
        // Each element reaches the program as one argument, so blanks and quotes in a subject need
        // no escaping.
        list << QString::fromStdString(arg);
    }
    // command_ is taken whole as the program name, so options written after it would count as part
    // of that name. The call does not wait for the program to finish.
    if (!QProcess::startDetached(QString::fromStdString(command_), list)) {
        return OutcomeText::failure("Poštovní program \"" + command_ + "\" nelze spustit.");
    }
    return OutcomeText::done();
}

}  // namespace velorin
