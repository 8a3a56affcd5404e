// Names of the field types as they are stored in a table file's field list.
#include "accounting/TableSchema.h"

#include <array>

namespace money {

namespace {

constexpr std::array<std::pair<FieldType, const char*>, 7> kTypeNames = {{
    {FieldType::Text, "Text"},
    {FieldType::Memo, "Memo"},
    {FieldType::Integer, "Integer"},
    {FieldType::Float, "Float"},
    {FieldType::Boolean, "Boolean"},
    {FieldType::Date, "Date"},
    {FieldType::Guid, "Guid"},
}};

}  // namespace

const char* fieldTypeName(FieldType type) {
    for (const auto& [t, name] : kTypeNames)
        if (t == type)
            return name;
    return "Text";
}

std::optional<FieldType> fieldTypeFromName(std::string_view name) {
    for (const auto& [t, typeName] : kTypeNames)
        if (name == typeName)
            return t;
    return std::nullopt;
}

void cutToCharacters(std::string& text, int size) {
    if (size <= 0 || static_cast<int>(text.size()) <= size)
        return;
    int chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == size) {
                text.resize(i);
                return;
            }
            ++chars;
        }
    }
}

}  // namespace money
