/*
 * Makes stamped copies of a finished run's files in the history folder and prunes old ones.
 * KeepRunLog and KeepRunFile build the stamped name and hand it to keepCopy, which finds a free
 * name, copies, and then calls removeOldest. Pruning keeps no index: historyEntry parses each file
 * name back into stamp and copy number, so the names written and the names parsed must keep the
 * same shape. Files that do not parse as copies of the same log are left alone.
 */
#include "common/ui/RunHistory.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <system_error>
#include <vector>

#include "common/text/DateNumbers.h"

namespace velorin {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kStampLength = 19;  // "2027-01-03_06-30-00"

// Tests only the first 19 characters, so a whole file name may be passed. Only the shape counts,
// not the ranges: "2027-99-99_99-99-99" passes too.
bool isStamp(const std::string& text) {
    if (text.size() < kStampLength) {
        return false;
    }
    static const char* const shape = "dddd-dd-dd_dd-dd-dd";
    for (std::size_t i = 0; i < kStampLength; ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) {
            return false;
        }
    }
    return true;
}

// An optional minus sign admits negative exit statuses such as "-1"; a lone "-" or an empty text
// is refused.
bool isStatus(const std::string& text) {
    const std::size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > first &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(first), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// The copy number of a history entry of `logName`: 1 for the plain name, n
// for "<stem> (n)<extension>"; nullopt for a name of another log.
std::optional<int> copyNumber(const std::string& rest, const fs::path& logName) {
    if (rest == logName.string()) {
        return 1;
    }
    const std::string stem = logName.stem().string() + " (";
    const std::string tail = ")" + logName.extension().string();
    // The strict size comparison leaves at least one character between the parentheses and keeps
    // prefix and tail from overlapping. For "VlrPLog (12).txt" the prefix is "VlrPLog (", the tail
    // ").txt" and the digits "12".
    if (rest.size() <= stem.size() + tail.size() || rest.compare(0, stem.size(), stem) != 0 ||
        rest.compare(rest.size() - tail.size(), tail.size(), tail) != 0) {
        return std::nullopt;
    }
    const std::string digits = rest.substr(stem.size(), rest.size() - stem.size() - tail.size());
    // Six digits at most keep std::stoi within the range of int, so it cannot throw here.
    if (digits.empty() || digits.size() > 6 ||
        !std::all_of(digits.begin(), digits.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
        return std::nullopt;
    }
    return std::stoi(digits);
}

struct Entry {
    std::string stamp;
    int copy = 1;
    fs::path path;
};

// A copy of `logName` in the history: the stamp, with `withStatus` the exit
// status, then the name (or its numbered twin).
std::optional<Entry> historyEntry(const fs::path& path, const fs::path& logName, bool withStatus) {
    const std::string name = path.filename().string();
    if (!isStamp(name) || name.size() < kStampLength + 1 || name[kStampLength] != '_') {
        return std::nullopt;
    }
    std::size_t nameStart = kStampLength + 1;
    if (withStatus) {
        // The status ends at the first underscore after the stamp, so the log name may contain
        // underscores itself. In "2027-01-03_06-30-00_0_VlrPLog.txt" the status starts at index
        // 20, statusEnd is 21 and the name starts at 22.
        const std::size_t statusEnd = name.find('_', kStampLength + 1);
        if (statusEnd == std::string::npos ||
            !isStatus(name.substr(kStampLength + 1, statusEnd - kStampLength - 1))) {
            return std::nullopt;
        }
        nameStart = statusEnd + 1;
    }
    const std::optional<int> copy = copyNumber(name.substr(nameStart), logName);
    if (!copy) {
        return std::nullopt;
    }
    return Entry{name.substr(0, kStampLength), *copy, path};
}

// Deletes the copies of one log that exceed `keep`, oldest first. A file that cannot be deleted is
// passed over and counts again at the next call.
void removeOldest(const fs::path& folder, const fs::path& logName, bool withStatus, int keep) {
    std::vector<Entry> entries;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) {
            continue;
        }
        if (std::optional<Entry> entry = historyEntry(it->path(), logName, withStatus)) {
            entries.push_back(std::move(*entry));
        }
    }
    // After a listing error the collected entries may be incomplete, so nothing is deleted.
    if (ec || static_cast<int>(entries.size()) <= keep) {
        return;
    }
    // Stamps are zero-padded and run from year to second, so text order is time order. Copy
    // numbers are compared as numbers, which puts (10) after (2).
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.copy < b.copy;
    });
    // With 62 entries and a `keep` of 60 the first two go; a negative `keep` counts as 0.
    const std::size_t surplus = entries.size() - static_cast<std::size_t>(std::max(keep, 0));
    for (std::size_t i = 0; i < surplus; ++i) {
        std::error_code ignored;
        fs::remove(entries[i].path, ignored);
    }
}

// The format must match the shape in isStamp, otherwise removeOldest would no longer recognise the
// copies.
std::string RunStamp(double startTime) {
    const CalendarDate date = DateNumbers::toDate(startTime);
    const TimeOfDay time = DateNumbers::toTime(startTime);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d-%02d-%02d", date.year, date.month,
                  date.day, time.hour, time.minute, time.second);
    return stamp;
}

// Copies `source` into `folder` as `name` (or its first free numbered twin)
// and removes the oldest copies of `kept` beyond `keep`.
fs::path keepCopy(const fs::path& source, const fs::path& folder, const std::string& name,
                  const fs::path& kept, bool withStatus, int keep) {
    try {
        std::error_code ec;
        if (!fs::is_regular_file(source, ec)) {
            return {};
        }
        // The result of creating the folder is not examined; the directory test below decides,
        // whether the folder is new or was there before.
        fs::create_directories(folder, ec);
        if (!fs::is_directory(folder, ec)) {
            return {};
        }
        const fs::path first = folder / name;
        fs::path target = first;
        // A probe that fails counts as an occupied name, so an error leads to the next number
        // instead of a doubtful target. The limit of 999 ends the loop when every probe fails.
        for (int copy = 2; fs::exists(target, ec) || ec; ++copy) {
            if (copy > 999) {
                return {};
            }
            target = folder / (first.stem().string() + " (" + std::to_string(copy) + ")" +
                               first.extension().string());
        }
        // Without an overwrite option copy_file refuses an existing target, so a file that
        // appeared since the probe is not overwritten.
        if (!fs::copy_file(source, target, ec) || ec) {
            return {};
        }
        // Pruning comes after a successful copy, so a failed one costs no older entry.
        removeOldest(folder, kept, withStatus, keep);
        return target;
    } catch (const std::exception&) {
        // A name that does not convert, memory: the history is a courtesy.
        return {};
    }
}

}  // namespace

std::string RunLogName(double startTime, int status, const std::string& logName) {
    return RunStamp(startTime) + "_" + std::to_string(status) + "_" + logName;
}

fs::path KeepRunLog(const fs::path& logFile, double startTime, int status, int keep) {
    if (logFile.empty()) {
        return {};
    }
    // `withStatus` is true because RunLogName puts the status between stamp and name; the parser
    // has to expect it there.
    return keepCopy(logFile, logFile.parent_path() / kRunHistoryFolderName,
                    RunLogName(startTime, status, logFile.filename().string()), logFile.filename(),
                    true, keep);
}

fs::path KeepRunFile(const fs::path& logFile, double startTime, const fs::path& file, int keep) {
    if (logFile.empty() || file.empty()) {
        return {};
    }
    // No status goes into this name, hence false: the parser takes everything after the stamp's
    // underscore as the file name.
    return keepCopy(file, logFile.parent_path() / kRunHistoryFolderName,
                    RunStamp(startTime) + "_" + file.filename().string(), file.filename(), false,
                    keep);
}

}  // namespace velorin
