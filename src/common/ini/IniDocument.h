// The text of an INI file in memory, with Windows private-profile rules:
// section and key names compared without regard to case (Czech letters too),
// the first matching section and key win, blanks around names and values are
// ignored and one pair of enclosing quotes is taken off a value when it is
// read. Everything that is not a key line of a section (comments ";", lines
// without "=", blank lines, keys before the first section) is kept as it is,
// so a change rewrites only the line it touches.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velorin {

class IniDocument {
  public:
    IniDocument() = default;

    // UTF-8 text; CR LF, LF and lone CR all end a line.
    static IniDocument parse(std::string_view utf8);
    // File bytes: windows-1250, or UTF-8 after a UTF-8 byte-order mark (the
    // document then remembers to write itself back the same way).
    static IniDocument parseBytes(std::string_view bytes);

    // UTF-8 text, every line ended by CR LF.
    std::string toText() const;
    // File bytes in the encoding the file came in (windows-1250 by default).
    std::string toBytes() const;

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Replaces the value of an existing key (keeping the line's key spelling)
    // or adds the key at the end of its section, or a new section at the end
    // of the text. Line breaks in names and values become blanks so that a
    // value can never add lines of its own.
    void setValue(std::string_view section, std::string_view key, std::string_view value);
    // False when the key was not there.
    bool deleteKey(std::string_view section, std::string_view key);
    // Removes every section of that name with all its lines.
    bool eraseSection(std::string_view section);

    bool hasSection(std::string_view section) const;
    // Section names in file order, each once (the first spelling).
    std::vector<std::string> sectionNames() const;
    // Keys of the first section of that name, in file order, each once.
    std::vector<std::string> keys(std::string_view section) const;
    // Key and value pairs of the first section of that name, as read.
    std::vector<std::pair<std::string, std::string>> values(std::string_view section) const;

  private:
    enum class Kind { Other, Section, Key };
    struct Line {
        Kind kind = Kind::Other;
        std::string text;    // the line as it stands in the file (Other, Section, Key)
        std::string name;    // section or key name, trimmed
        std::string folded;  // name for comparisons
    };

    static Line makeLine(std::string_view text);
    // Index of the header of the first section of that name, or npos.
    std::size_t findSection(std::string_view folded) const;
    // End (exclusive) of the section whose header is at `header`.
    std::size_t sectionEnd(std::size_t header) const;
    std::size_t findKey(std::size_t header, std::string_view folded) const;
    static std::string readValue(const std::string& line);

    std::vector<Line> lines_;
    bool utf8Bom_ = false;
};

}  // namespace velorin
