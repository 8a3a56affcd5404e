// A table as tab-separated UTF-8 text, for support tools and tests: a header
// line of field names, then one line per record.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "common/table/MemTable.h"
#include "common/table/TableFileReader.h"

namespace velorin {

// Backslash, tab, CR and LF as \\, \t, \r and \n; every other control
// character as \xNN (C0, DEL) or \u00NN (C1), so that no text can steer a terminal.
std::string escapeCellText(std::string_view text);

// One value as the text form prints it: text escaped, numbers with "." as the
// decimal separator, booleans 1/0, dates YYYY-MM-DD, date-times
// YYYY-MM-DD HH:MM:SS, null empty.
std::string formatCell(FieldType type, const FieldValue& value);

// Field names tab-separated, then every record passing the filter; lines end with LF.
void writeTableText(const MemTable& table, std::ostream& out);

// The same for the records `reader` has yet to read, each line written as
// its record is read, so that a table of any size takes one record's memory.
// Throws TableFileError as the reader does, after the lines before the damage.
void writeTableText(TableFileReader& reader, std::ostream& out);

}  // namespace velorin
