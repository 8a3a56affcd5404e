#include "accounting/TBFTable.h"

#include "common/text/TextCase.h"

namespace money {

int TBFTable::FieldIndex(const std::string& field) {
    for (int i = 0; i < FieldCount(); ++i) {
        if (FieldName(i) == field) {
            return i;
        }
    }
    for (int i = 0; i < FieldCount(); ++i) {
        if (velorin::equalsIgnoreCase(FieldName(i), field)) {
            return i;
        }
    }
    throw EngineError("Unknown field \"" + field + "\"");
}

}  // namespace money
