/*
 * Keeps an INI file as a list of classified lines and answers every query by scanning that list.
 * Parsing cuts the text into lines and makeLine labels each one, keeping its raw text beside a
 * folded name for comparisons. A lookup goes from findSection to findKey, and readValue then cuts
 * the value out of the raw text. Changes edit, insert or erase entries of the list, so a line
 * index holds only until the next insertion or erasure. Writing joins the raw texts again, in the
 * encoding remembered by utf8Bom_.
 */
#include "common/ini/IniDocument.h"

#include <algorithm>
#include <unordered_set>

#include "common/text/Codec.h"
#include "common/text/TextCase.h"

namespace velorin {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::size_t npos = std::string::npos;

// Each break character becomes one blank, so CR LF turns into two and the length stays the same.
std::string withoutLineBreaks(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\r', ' ');
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

}  // namespace

// The checks run in a fixed order: a line starting with ";" is a comment even if it contains "=",
// and one starting with "[" is a header even if it contains "=". Leading blanks do not matter, as
// the tests look at the trimmed view while `text` keeps the line untouched.
IniDocument::Line IniDocument::makeLine(std::string_view text) {
    Line line;
    line.text = std::string(text);
    const std::string_view t = trimView(text);
    if (t.empty() || t.front() == ';') {
        return line;
    }
    if (t.front() == '[') {
        const std::size_t close = t.find(']');
        line.kind = Kind::Section;
        // For "[Rok]" the bracket is at 4, so 3 characters from position 1 give "Rok". Without a
        // closing bracket the rest of the line is the name; text after the bracket is ignored but
        // stays in `text`.
        line.name = trim(t.substr(1, close == npos ? npos : close - 1));
        line.folded = foldCase(line.name);
        return line;
    }
    const std::size_t equals = t.find('=');
    if (equals == npos) {
        return line;
    }
    line.kind = Kind::Key;
    line.name = trim(t.substr(0, equals));
    line.folded = foldCase(line.name);
    return line;
}

IniDocument IniDocument::parse(std::string_view utf8) {
    IniDocument doc;
    std::size_t start = 0;
    while (start < utf8.size()) {
        std::size_t end = utf8.find_first_of("\r\n", start);
        if (end == npos) {
            end = utf8.size();
        }
        doc.lines_.push_back(makeLine(utf8.substr(start, end - start)));
        // CR LF is skipped as one break, otherwise every Windows line would be followed by an
        // empty one. "a\r\n\r\nb" gives "a", "" and "b". A break at the very end adds no empty
        // line, so repeated loading and saving does not make the file grow.
        if (end < utf8.size() && utf8[end] == '\r' && end + 1 < utf8.size() &&
            utf8[end + 1] == '\n') {
            ++end;
        }
        start = end + 1;
    }
    return doc;
}

// The mark is cut off before parsing, as it would otherwise stick to the first line and hide a
// section header there. toBytes puts it back.
IniDocument IniDocument::parseBytes(std::string_view bytes) {
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        IniDocument doc = parse(bytes.substr(kUtf8Bom.size()));
        doc.utf8Bom_ = true;
        return doc;
    }
    return parse(fromWin1250(bytes));
}

std::string IniDocument::toText() const {
    std::string out;
    for (const Line& line : lines_) {
        out += line.text;
        out += "\r\n";
    }
    return out;
}

std::string IniDocument::toBytes() const {
    if (utf8Bom_) {
        return std::string(kUtf8Bom) + toText();
    }
    return toWin1250(toText());
}

// `folded` must already be trimmed and folded by the caller, since it is compared directly with
// the stored form. The same holds for findKey.
std::size_t IniDocument::findSection(std::string_view folded) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Section && lines_[i].folded == folded) {
            return i;
        }
    }
    return npos;
}

std::size_t IniDocument::sectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section) {
        ++i;
    }
    return i;
}

// The search starts after the header, so keys before the first section are never found, although
// makeLine labels them as keys too.
std::size_t IniDocument::findKey(std::size_t header, std::string_view folded) const {
    const std::size_t end = sectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (lines_[i].kind == Kind::Key && lines_[i].folded == folded) {
            return i;
        }
    }
    return npos;
}

// Expects the text of a key line, which has an "=". Only the first one separates, so "a=b=c" reads
// as "b=c". Blanks inside the quotes survive, and a lone quote character is kept because a pair
// needs at least two characters.
std::string IniDocument::readValue(const std::string& line) {
    std::string_view value = trimView(std::string_view(line).substr(line.find('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

std::optional<std::string> IniDocument::value(std::string_view section,
                                              std::string_view key) const {
    const std::size_t header = findSection(foldCase(trimView(section)));
    if (header == npos) {
        return std::nullopt;
    }
    const std::size_t line = findKey(header, foldCase(trimView(key)));
    if (line == npos) {
        return std::nullopt;
    }
    return readValue(lines_[line].text);
}

// Works in three steps: find or append the section, replace the first matching key, or else insert
// a new line.
void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    const std::string sectionName = trim(withoutLineBreaks(section));
    const std::string keyName = trim(withoutLineBreaks(key));
    const std::string cleanValue = withoutLineBreaks(value);
    std::size_t header = findSection(foldCase(sectionName));
    if (header == npos) {
        lines_.push_back(makeLine("[" + sectionName + "]"));
        header = lines_.size() - 1;
    }
    const std::size_t existing = findKey(header, foldCase(keyName));
    if (existing != npos) {
        Line& line = lines_[existing];
        // Only the raw text changes; name and folded form stay valid because the key keeps its
        // spelling. Blanks before the key are not kept.
        line.text = line.name + "=" + cleanValue;
        return;
    }
    // After the section's last key, so that comments and blank lines that
    // introduce the next section stay with it.
    std::size_t insertAt = header + 1;
    // With the header at 0, a key at 1, a blank line at 2, a comment at 3 and the next header at
    // 4, insertAt becomes 2. In a section without keys the new line goes directly under the
    // header.
    const std::size_t end = sectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (lines_[i].kind == Kind::Key) {
            insertAt = i + 1;
        }
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                  makeLine(keyName + "=" + cleanValue));
}

// Takes out the line that value() would read for this key.
bool IniDocument::deleteKey(std::string_view section, std::string_view key) {
    const std::size_t header = findSection(foldCase(trimView(section)));
    if (header == npos) {
        return false;
    }
    const std::size_t line = findKey(header, foldCase(trimView(key)));
    if (line == npos) {
        return false;
    }
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
    return true;
}

bool IniDocument::eraseSection(std::string_view section) {
    const std::string folded = foldCase(trimView(section));
    bool erased = false;
    // The search starts afresh after each erasure, because the erased lines have shifted all later
    // indices.
    for (std::size_t header = findSection(folded); header != npos; header = findSection(folded)) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                     lines_.begin() + static_cast<std::ptrdiff_t>(sectionEnd(header)));
        erased = true;
    }
    return erased;
}

bool IniDocument::hasSection(std::string_view section) const {
    return findSection(foldCase(trimView(section))) != npos;
}

// Spellings that differ only in case count as one section, since `seen` holds folded names.
std::vector<std::string> IniDocument::sectionNames() const {
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    for (const Line& line : lines_) {
        if (line.kind == Kind::Section && seen.insert(line.folded).second) {
            names.push_back(line.name);
        }
    }
    return names;
}

std::vector<std::string> IniDocument::keys(std::string_view section) const {
    std::vector<std::string> names;
    for (const auto& [key, value] : values(section)) {
        names.push_back(key);
    }
    return names;
}

// Skipping repeated keys keeps this in agreement with value(), where the first matching line wins.
// keys() is built on this method and so follows the same rule.
std::vector<std::pair<std::string, std::string>> IniDocument::values(
    std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> result;
    const std::size_t header = findSection(foldCase(trimView(section)));
    if (header == npos) {
        return result;
    }
    std::unordered_set<std::string> seen;
    const std::size_t end = sectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Key && seen.insert(line.folded).second) {
            result.emplace_back(line.name, readValue(line.text));
        }
    }
    return result;
}

}  // namespace velorin
