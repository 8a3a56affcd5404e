/*
 * Appends entries to the log file, collects the run's errors and flags, and passes texts on to the
 * user interface. ReportError goes through WriteLog, which opens the file anew for each entry and
 * can show the whole log as logText reads it back. Text is converted to windows-1250 with CR LF on
 * the way out and back to UTF-8 with "\n" on the way in.
 */
#include "common/ui/Reporter.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "common/text/Codec.h"
#include "common/text/DateNumbers.h"

namespace velorin {

namespace {

// The log holds CR LF line ends; an entry with "\r" breaks spans several lines.
std::string toLogLines(const std::string& message) {
    std::string out;
    out.reserve(message.size() + 2);
    for (std::size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        if (c == '\r') {
            out += "\r\n";
            // A CR LF pair already in the message counts as one break; otherwise it would leave a
            // blank line in the log.
            if (i + 1 < message.size() && message[i + 1] == '\n') {
                ++i;
            }
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    out += "\r\n";
    return out;
}

}  // namespace

std::string OneLine(const std::string& message) {
    std::string out;
    std::size_t start = 0;
    // A CR LF pair yields an empty piece between its two characters, which is dropped below: " a
    // \r\n b" becomes "a b".
    while (start <= message.size()) {
        std::size_t end = message.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            end = message.size();
        }
        std::size_t first = start;
        std::size_t last = end;
        while (first < last && (message[first] == ' ' || message[first] == '\t')) {
            ++first;
        }
        while (last > first && (message[last - 1] == ' ' || message[last - 1] == '\t')) {
            --last;
        }
        if (last > first) {
            if (!out.empty()) {
                out += ' ';
            }
            out.append(message, first, last - first);
        }
        start = end + 1;
    }
    return out;
}

Reporter::Reporter(std::filesystem::path logFile, UserInterface& ui)
    : logFile_(std::move(logFile)), ui_(ui), runStart_(DateNumbers::now()) {}

bool Reporter::resetLog() {
    std::error_code ec;
    // A log that does not exist yet counts as reset.
    if (!std::filesystem::exists(logFile_, ec)) {
        return true;
    }
    return std::filesystem::remove(logFile_, ec) && !ec;
}

void Reporter::WriteLog(const std::string& message, bool show, LogKind kind) {
    // A blank message is still logged but not collected; others are kept with their line breaks.
    if (kind == LogKind::Error && !OneLine(message).empty()) {
        errorEntries_.push_back(message);
    }
    {
        // The inner block closes the stream before logText reads the file; otherwise the new entry
        // could still sit in the buffer and be absent from the window.
        std::ofstream out(logFile_, std::ios::binary | std::ios::app);
        if (out) {
            out << toWin1250(toLogLines(message));
        }
    }
    if (show && !protocolsHeld_) {
        ui_.showProtocol(logText(), kind, closeErrorWindows_);
    }
}

void Reporter::ReportError(const std::string& message, MessageBoxType type) {
    WriteLog(message, automaticMode_, LogKind::Error);
    errorFlag_ = true;
    // Unlike errorFlag_, this has no setter, so it stays true once set.
    failureReported_ = true;
    if (!automaticMode_) {
        ui_.showMessage(message, type);
    }
}

std::string Reporter::logText() const {
    // A log that cannot be read (a folder of that name, say) shows as empty.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(logFile_, ec)) {
        return {};
    }
    std::string bytes;
    try {
        std::ifstream in(logFile_, std::ios::binary);
        if (!in) {
            return {};
        }
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return {};
    }
    std::string text = fromWin1250(bytes);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly before LF is dropped; a lone CR stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace velorin
