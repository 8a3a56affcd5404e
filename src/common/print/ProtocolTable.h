// The one-record table that carries a protocol text to printing: memo field
// "Text" holding the whole text.
#pragma once

#include <string>

#include "common/table/MemTable.h"

namespace velorin {

MemTable MakeProtocolTable(const std::string& text);

}  // namespace velorin
