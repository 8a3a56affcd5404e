// Fuzzes INI parsing: any bytes parse; what is written back parses to the
// same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/ini/IniDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    velorin::IniDocument document = velorin::IniDocument::parseBytes(bytes);
    const auto typ = document.value("MAIN", "Typ");
    document.setValue("MAIN", "IDPrenosu", "7");
    const velorin::IniDocument again = velorin::IniDocument::parseBytes(document.toBytes());
    if (again.value("MAIN", "Typ") != typ || again.value("MAIN", "IDPrenosu") != "7") {
        std::abort();
    }
    (void)document.deleteKey("SETTING", "PrefixCR");
    return 0;
}
