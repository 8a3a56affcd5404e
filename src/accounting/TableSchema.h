// The field list of an accounting table: names, types and sizes in table order.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace money {

enum class FieldType {
    Text,     // up to `size` characters
    Memo,     // text without a size limit
    Integer,  // 32-bit whole number
    Float,    // double, also money amounts and quantities
    Boolean,
    Date,  // platform day number, time of day as the fraction
    Guid,  // 16-byte GUID, read as braced text
};

struct FieldDef {
    std::string name;  // spelled exactly as the accounting system spells it
    FieldType type = FieldType::Text;
    int size = 0;  // characters, for Text only
};

using TableSchema = std::vector<FieldDef>;

// Cuts UTF-8 text to at most `size` characters without splitting one, as a
// Text field of that size stores it (`size` 0 or less: no limit).
void cutToCharacters(std::string& text, int size);

// "Text", "Memo", "Integer", "Float", "Boolean", "Date", "Guid".
const char* fieldTypeName(FieldType type);
std::optional<FieldType> fieldTypeFromName(std::string_view name);

}  // namespace money
