// Names of the field types as they are stored in a table file's field list.
#include "money/TableSchema.h"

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

}  // namespace money
