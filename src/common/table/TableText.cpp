/*
 * Turns the cells of a table into lines of text. Both writeTableText forms send the field names
 * through writeHeaderLine and each record through writeRecordLine, so a table in memory and one
 * streamed from a file come out alike. For each field formatCell picks the form by the declared
 * type: escaped text, a date, or a plain number. Because names and texts are escaped, a raw tab in
 * the output only ever separates fields, and a raw LF only ends a line.
 */
#include "common/table/TableText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/text/DateNumbers.h"

namespace velorin {

namespace {

// to_chars gives the shortest text that reads back as the same double, with "." whatever the
// locale. It writes no terminating zero, so the string must end at result.ptr.
std::string numberText(double number) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

// Date numbers of 1 January 0001 and 31 December 9999: anything outside (or
// not finite) is printed as the raw number rather than as a made-up date.
constexpr double kFirstDay = -693593;
constexpr double kLastDay = 2958465;

std::string dateText(double number, bool withTime) {
    // The finite test is needed for NaN, which fails both comparisons and would otherwise reach
    // toDate. The upper bound is one past kLastDay so that times on the last day still count:
    // 2958465.75 prints as a date.
    if (!std::isfinite(number) || number < kFirstDay || number >= kLastDay + 1) {
        return numberText(number);
    }
    const CalendarDate date = DateNumbers::toDate(number);
    char buffer[48];
    if (!withTime) {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
    } else {
        const TimeOfDay time = DateNumbers::toTime(number);
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month,
                      date.day, time.hour, time.minute, time.second);
    }
    return buffer;
}

}  // namespace

namespace {

std::string hexEscape(unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0x0F];
}

// U+0080 to U+009F (C2 80 to C2 9F in UTF-8): terminals obey some of them.
std::string escapeC1Controls(const std::string& text) {
    if (text.find('\xC2') == std::string::npos) {
        return text;
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A C2 as the last byte gets 0 as its follower, so it is copied like any other byte.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (text[i] == '\xC2' && next >= 0x80 && next <= 0x9F) {
            out += "\\u00" + hexEscape(next).substr(2);
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::string escapeCellText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                // Without the cast, bytes from 0x80 up would be negative where char is signed and
                // so be escaped as control characters, breaking UTF-8 letters.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    out += hexEscape(static_cast<unsigned char>(c));
                } else {
                    out += c;
                }
        }
    }
    // This runs last so that the backslashes it adds are not doubled by the loop above.
    return escapeC1Controls(out);
}

// Null and an empty text both print as nothing, so the output can't tell them apart.
std::string formatCell(FieldType type, const FieldValue& value) {
    if (value.isNull()) {
        return {};
    }
    switch (type) {
        case FieldType::String:
        case FieldType::Memo:
            return escapeCellText(value.asString());
        case FieldType::Boolean:
            return value.asBoolean() ? "1" : "0";
        case FieldType::Integer:
        case FieldType::AutoInc:
            return std::to_string(value.asInteger());
        case FieldType::Date:
            return dateText(value.asFloat(), false);
        case FieldType::DateTime:
            return dateText(value.asFloat(), true);
        case FieldType::Currency:
        case FieldType::Float:
            return numberText(value.asFloat());
    }
    return escapeCellText(value.asString());
}

namespace {

void writeHeaderLine(const TableLayout& layout, std::ostream& out) {
    std::string line;
    for (std::size_t f = 0; f < layout.size(); ++f) {
        line += (f == 0 ? "" : "\t") + escapeCellText(layout[f].name);
    }
    out << line << '\n';
}

void writeRecordLine(const TableLayout& layout, const Record& record, std::string& line,
                     std::ostream& out) {
    // The caller's string is reused for every record, which saves allocating a new one per line.
    line.clear();
    for (std::size_t f = 0; f < layout.size(); ++f) {
        if (f != 0) {
            line += '\t';
        }
        line += formatCell(layout[f].type, record.value(f));
    }
    out << line << '\n';
}

}  // namespace

void writeTableText(const MemTable& table, std::ostream& out) {
    const TableLayout& layout = table.layout();
    writeHeaderLine(layout, out);
    std::string line;
    for (const Record& record : table.records()) {
        writeRecordLine(layout, record, line, out);
    }
}

void writeTableText(TableFileReader& reader, std::ostream& out) {
    const TableLayout& layout = reader.layout();
    writeHeaderLine(layout, out);
    MemTable buffer(layout);
    std::string line;
    while (reader.next(buffer)) {
        writeRecordLine(layout, buffer.current(), line, out);
        // Emptied only after the line is written, since current() belongs to the buffer; without
        // this the records would pile up in memory.
        buffer.emptyTable();
    }
}

}  // namespace velorin
