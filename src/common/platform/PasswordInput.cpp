/*
 * Gets a password from standard input or from a file and in both cases keeps only the first line,
 * without its line end. For a file, readPasswordFile checks type, permissions and size and reports
 * a problem code, which readOwnerOnlyPasswordFile turns into a message for the user.
 */
#include "common/platform/PasswordInput.h"

#include <fstream>
#include <iostream>

#ifndef _WIN32
#include <termios.h>
#include <unistd.h>
#endif

namespace velorin {

namespace fs = std::filesystem;

namespace {

void dropLineEnd(std::string& line) {
    // getline removes only the LF, so a line ended by CR LF still carries its CR here.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
}

}  // namespace

std::optional<std::string> readPasswordFromInput(const std::string& prompt) {
    std::cerr << prompt << std::flush;
    std::string line;
    bool read = false;
#ifndef _WIN32
    termios saved{};
    // Echo is switched off only when the current settings could be saved, because they are what is
    // put back after the line is read.
    const bool terminal = ::isatty(STDIN_FILENO) == 1 && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    read = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The Enter that ended the line was not echoed, so the cursor still stands after the
        // prompt.
        std::cerr << "\n";
    }
#else
    read = static_cast<bool>(std::getline(std::cin, line));
#endif
    if (!read) {
        return std::nullopt;
    }
    dropLineEnd(line);
    return line;
}

PasswordFileContent readPasswordFile(const fs::path& file) {
    PasswordFileContent result;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (ec || !fs::is_regular_file(status)) {
        result.problem = PasswordFileProblem::Missing;
        return result;
    }
    const fs::perms others = fs::perms::group_all | fs::perms::others_all;
    if ((status.permissions() & others) != fs::perms::none) {
        result.problem = PasswordFileProblem::SharedWithOthers;
        return result;
    }
    std::ifstream in(file, std::ios::binary);
    // One byte more than allowed is asked for: a count of 4097 shows that the file is too large
    // without reading the rest.
    std::string bytes(kMaxPasswordFileSize + 1, '\0');
    if (in) {
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // A file shorter than the buffer sets eof together with the fail bit, which is the normal
    // case; a failure without eof means that opening or reading went wrong.
    if (!in && !in.eof()) {
        result.problem = PasswordFileProblem::Unreadable;
        return result;
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxPasswordFileSize) {
        result.problem = PasswordFileProblem::TooLarge;
        return result;
    }
    if (bytes.empty()) {
        result.problem = PasswordFileProblem::Empty;
    }
    // Without a line end find_first_of gives npos and the whole content is kept; "abc\r\ndef"
    // gives "abc".
    result.password = bytes.substr(0, bytes.find_first_of("\r\n"));
    return result;
}

OutcomeText readOwnerOnlyPasswordFile(const fs::path& file, std::string& password) {
    PasswordFileContent content = readPasswordFile(file);
    switch (content.problem) {
        case PasswordFileProblem::None:
            password = content.password.value_or("");
            return OutcomeText::done();
        case PasswordFileProblem::SharedWithOthers:
            return OutcomeText::failure("Soubor s heslem " + file.string() +
                                        " smí číst jen jeho vlastník (nastavte mu práva 600).");
        // An empty file ends here too, although readPasswordFile sets an empty password for it;
        // `password` is left unchanged.
        default:
            return OutcomeText::failure("Soubor s heslem " + file.string() + " nelze přečíst.");
    }
}

}  // namespace velorin
