// Table dump of money-admin.
#include "money/installation/TableDump.h"

#include "accounting/TBFTable.h"

namespace money {

// Works byte by byte, which suits UTF-8: the bytes of a multi-byte character are never equal to
// these ASCII ones. Escaping the backslash itself keeps a stored backslash and "t" distinct from a
// tab.
std::string escapeDumpText(std::string_view text) {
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
                out += c;
        }
    }
    return out;
}

std::string formatDumpValue(const Variant& value, FieldType type) {
    if (value.isNull())
        return {};
    // Either the field type or the stored value may say boolean. When the conversion throws,
    // control falls through to the cases below.
    if (type == FieldType::Boolean || value.type() == Variant::Type::Boolean) {
        try {
            return value.toBool() ? "1" : "0";
        } catch (const VariantConversionError&) {
            // Not a boolean after all: show what is stored.
        }
    }
    // A date field holding a plain number is read as a day number and printed as a date; real
    // dates and texts go on to toString unchanged.
    if (type == FieldType::Date && value.type() != Variant::Type::Date &&
        value.type() != Variant::Type::Text) {
        return Variant(DayNumber{value.toDouble()}).toString();
    }
    return escapeDumpText(value.toString());
}

void dumpTable(const std::string& path, const std::string& indexExpression, std::ostream& out) {
    // The schema fixes the column order for both the header and the records, so the two cannot
    // diverge.
    const TableSchema schema = ReadTableSchema(path);
    auto table = CreateTBFTable();
    if (table->Open(path) != kStatusOk)
        throw EngineError("cannot open the table " + path);
    if (!indexExpression.empty() && table->SetIndex(indexExpression) != kStatusOk) {
        throw EngineError("cannot set the index " + indexExpression + " on " + path);
    }
    for (std::size_t i = 0; i < schema.size(); ++i) {
        out << (i ? "\t" : "") << escapeDumpText(schema[i].name);
    }
    out << '\n';
    // The header is already out by now, so an empty table still yields one line.
    if (table->RecordCount() > 0 && table->First() == kStatusOk) {
        do {
            for (std::size_t i = 0; i < schema.size(); ++i) {
                const FieldDef& field = schema[i];
                out << (i ? "\t" : "");
                if (field.type == FieldType::Guid) {
                    out << table->GetGuidText(field.name);
                } else {
                    out << formatDumpValue(table->Value(field.name), field.type);
                }
            }
            out << '\n';
        } while (table->Next() == kStatusOk);
    }
    table->Close();
}

}  // namespace money
