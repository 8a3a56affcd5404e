// Fuzzes the table file reader: any bytes either load or fail with
// TableFileError; a table that loads saves and loads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "common/table/MemTable.h"
#include "common/table/TableFile.h"
#include "common/table/TableText.h"
#include "common/transfer/TransferTables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        velorin::MemTable table = velorin::MemTable::fromBuffer(bytes);
        std::ostringstream text;
        velorin::writeTableText(table, text);
        const std::string again = table.saveToBuffer();
        velorin::MemTable reloaded = velorin::MemTable::fromBuffer(again);
        if (reloaded.recordCount() != table.recordCount() || reloaded.layout() != table.layout()) {
            std::abort();  // what we write must read back
        }
    } catch (const velorin::TableFileError&) {
    }
    try {
        velorin::MemTable declared = velorin::transfer::shopToCentral::expPla1().create();
        declared.loadFromBuffer(bytes);
    } catch (const velorin::TableFileError&) {
    }
    return 0;
}
