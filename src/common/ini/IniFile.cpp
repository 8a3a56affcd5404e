/*
 * Gives typed access to an INI file without holding its content between calls. A read loads a
 * fresh IniDocument and asks it; a change loads the document, edits it and writes the whole file
 * back through save. The number, date and binary methods only convert text and go through the
 * virtual ReadString and WriteString, so overriding those two affects them as well. Reads treat a
 * file they cannot load as empty, while changes throw IniWriteError.
 */
#include "common/ini/IniFile.h"

#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>

#include "common/platform/AtomicFile.h"
#include "common/platform/FileNames.h"
#include "common/text/DateTimeFormat.h"
#include "common/text/NumberFormat.h"
#include "common/text/TextCase.h"

namespace velorin {

namespace fs = std::filesystem;

namespace {

// The whole file, or nullopt when it cannot be read or is too large.
std::optional<std::string> readFile(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // The size is checked before any content is loaded; a file of exactly kMaxFileSize bytes is
    // still accepted.
    if (ec || size > IniFile::kMaxFileSize) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    // For an empty file the insertion above sets the fail state of `content`, not of `in`, so the
    // result is an empty string and not nullopt.
    if (in.bad()) {
        return std::nullopt;
    }
    return content.str();
}

// Blanks around the number are ignored. "$1F" and "0x1F" both give 31: the value goes from 0 to 1
// and then to 1 * 16 + 15. A prefix with no digits after it is left to StrToInt.
std::optional<int> parseInteger(const std::string& text) {
    const std::string_view t = trimView(text);
    std::string_view hex;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        hex = t.substr(2);
    } else if (t.size() > 1 && t[0] == '$') {
        hex = t.substr(1);
    } else {
        return StrToInt(t);
    }
    // Eight hexadecimal digits are just what 32 bits hold, so the unsigned sum below cannot
    // overflow.
    if (hex.empty() || hex.size() > 8) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (char c : hex) {
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                      : -1;
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    // Values with the top bit set come out negative: "$FFFFFFFF" is -1.
    return static_cast<int>(value);
}

}  // namespace

IniFile::IniFile(fs::path file, RegionalFormats formats)
    : file_(std::move(file)), formats_(std::move(formats)) {}

// A missing, unreadable or oversized file ends as an empty document, so readers fall back to their
// defaults and no error is raised. loadForChange must not be so lenient, since its result is
// written back.
IniDocument IniFile::load() const {
    const auto found = FileNames::findExistingPath(file_);
    if (!found) {
        return {};
    }
    const auto bytes = readFile(*found);
    return bytes ? IniDocument::parseBytes(*bytes) : IniDocument{};
}

// `target` is set for the caller, which must pass the same path to save, so that the file read is
// also the file replaced. A file that does not exist yet gives an empty document, and the first
// write then creates it.
IniDocument IniFile::loadForChange(fs::path& target) const {
    target = FileNames::pathForWriting(file_);
    std::error_code ec;
    if (!fs::exists(target, ec)) {
        return {};
    }
    const auto bytes = readFile(target);
    if (!bytes) {
        // Rewriting a file we could not read would destroy its content.
        throw IniWriteError("Cannot write settings file \"" + target.string() +
                            "\": the file cannot be read or is too large");
    }
    return IniDocument::parseBytes(*bytes);
}

// Turns the platform layer's error into IniWriteError, so callers see one exception type whether
// the loading or the writing failed.
void IniFile::save(const fs::path& target, const IniDocument& document) const {
    try {
        writeFileAtomically(target, document.toBytes());
    } catch (const AtomicWriteError& error) {
        throw IniWriteError(error.what());
    }
}

// The default stands in only for a missing key. A key that is there with nothing after "=" returns
// an empty string.
std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) {
    return load().value(section, key).value_or(defaultValue);
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
    fs::path target;
    IniDocument document = loadForChange(target);
    document.setValue(section, key, value);
    save(target, document);
}

// A missing key is read as empty text and parsed like any other, so missing and malformed values
// share one way to the default.
int IniFile::ReadInteger(const std::string& section, const std::string& key, int defaultValue) {
    return parseInteger(ReadString(section, key, "")).value_or(defaultValue);
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

// The default travels as 1 or 0 through ReadInteger, so a text that is no integer comes back as
// the caller's own default.
bool IniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

double IniFile::ReadFloat(const std::string& section, const std::string& key, double defaultValue) {
    return StrToFloat(ReadString(section, key, ""), formats_).value_or(defaultValue);
}

// The text depends on formats_, so the value has to be read back with the same regional formats.
// This applies to the date and time methods too.
void IniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
    WriteString(section, key, FloatToStr(value, formats_));
}

double IniFile::ReadDate(const std::string& section, const std::string& key, double defaultValue) {
    return StrToDate(ReadString(section, key, ""), formats_).value_or(defaultValue);
}

void IniFile::WriteDate(const std::string& section, const std::string& key, double value) {
    WriteString(section, key, DateToStr(value, formats_));
}

double IniFile::ReadDateTime(const std::string& section, const std::string& key,
                             double defaultValue) {
    return StrToDateTime(ReadString(section, key, ""), formats_).value_or(defaultValue);
}

void IniFile::WriteDateTime(const std::string& section, const std::string& key, double value) {
    WriteString(section, key, DateTimeToStr(value, formats_));
}

double IniFile::ReadTime(const std::string& section, const std::string& key, double defaultValue) {
    return StrToTime(ReadString(section, key, ""), formats_).value_or(defaultValue);
}

void IniFile::WriteTime(const std::string& section, const std::string& key, double value) {
    WriteString(section, key, TimeToStr(value, formats_));
}

// Two digits make one byte: "0AFF" gives 10 and 255. Decoding goes into a local vector, so an odd
// length or a bad digit returns 0 and leaves `data` as it was. A missing key counts as zero bytes
// and empties `data`.
std::size_t IniFile::ReadBinaryStream(const std::string& section, const std::string& key,
                                      std::vector<std::uint8_t>& data) {
    const std::string text = ReadString(section, key, "");
    if (text.size() % 2 != 0) {
        return 0;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const auto byte = parseInteger("$" + text.substr(i, 2));
        if (!byte) {
            return 0;
        }
        bytes.push_back(static_cast<std::uint8_t>(*byte));
    }
    data = std::move(bytes);
    return data.size();
}

void IniFile::WriteBinaryStream(const std::string& section, const std::string& key,
                                const std::vector<std::uint8_t>& data) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(data.size() * 2);
    // The high half goes first, as ReadBinaryStream expects: 47 is written as "2F", from 47 >> 4 =
    // 2 and 47 & 15 = 15.
    for (std::uint8_t byte : data) {
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0F];
    }
    WriteString(section, key, text);
}

// The file is rewritten only if the key was found, so deleting from a missing file does not create
// one. An existing file that cannot be read still throws, from loadForChange. EraseSection works
// the same way.
void IniFile::DeleteKey(const std::string& section, const std::string& key) {
    fs::path target;
    IniDocument document = loadForChange(target);
    if (document.deleteKey(section, key)) {
        save(target, document);
    }
}

void IniFile::EraseSection(const std::string& section) {
    fs::path target;
    IniDocument document = loadForChange(target);
    if (document.eraseSection(section)) {
        save(target, document);
    }
}

void IniFile::ReadSection(const std::string& section, std::vector<std::string>& keys) {
    keys = load().keys(section);
}

void IniFile::ReadSections(std::vector<std::string>& sections) {
    sections = load().sectionNames();
}

// The values come as readValue gives them, without enclosing quotes, so these lines can differ
// from the raw lines in the file.
void IniFile::ReadSectionValues(const std::string& section, std::vector<std::string>& lines) {
    lines.clear();
    for (const auto& [key, value] : load().values(section)) {
        lines.push_back(key + "=" + value);
    }
}

bool IniFile::SectionExists(const std::string& section) {
    return load().hasSection(section);
}

// True also for a key with an empty value, which ReadString with an empty default cannot tell from
// a missing key.
bool IniFile::ValueExists(const std::string& section, const std::string& key) {
    return load().value(section, key).has_value();
}

void IniFile::UpdateFile() {}

}  // namespace velorin
