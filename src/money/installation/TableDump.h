// Prints an accounting table as tab-separated UTF-8 text: a header line of the
// field names in table order, then one line per record. Texts keep what is
// stored with backslash, tab, CR and LF escaped as \\, \t, \r, \n; numbers use
// "." as the decimal separator; booleans are 1/0; dates YYYY-MM-DD (with
// " HH:MM:SS" when the value has a time of day); GUIDs braced; null is empty.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "accounting/TableSchema.h"
#include "accounting/Variant.h"

namespace money {

// One value as the dump writes it.
std::string formatDumpValue(const Variant& value, FieldType type);

// Text with backslash, tab, CR and LF escaped.
std::string escapeDumpText(std::string_view text);

// Writes the table at `path` (with or without ".DAT") in the order of the
// index `indexExpression` (natural order when empty). Throws EngineError when
// the table cannot be opened or the index cannot be set.
void dumpTable(const std::string& path, const std::string& indexExpression, std::ostream& out);

}  // namespace money
