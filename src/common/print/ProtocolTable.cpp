/*
 * Builds an open in-memory table whose single posted record holds the whole text, ready for
 * reading.
 */
#include "common/print/ProtocolTable.h"

namespace velorin {

MemTable MakeProtocolTable(const std::string& text) {
    MemTable table({memoField("Text")}, "mtProtokol");
    table.open();
    table.append();
    table.field("Text").set(FieldValue(text));
    table.post();
    return table;
}

}  // namespace velorin
