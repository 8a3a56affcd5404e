// Creating table files: what the stand-in's own tools (installations, sample
// data) and the tests do. The programs never create a table; they open the
// ones the accounting system keeps.
#pragma once

#include <string>

#include "accounting/TableSchema.h"

namespace money {

// Creates an empty table file with the given fields (".DAT" is added when the
// path has no extension). An existing file is replaced. Throws EngineError.
void CreateTableFile(const std::string& path, const TableSchema& schema);

}  // namespace money
