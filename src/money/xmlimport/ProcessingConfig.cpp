/*
 * Reads the one setting of the processing configuration, whether known partners are updated, and
 * refuses a file that does not state it plainly.
 */
#include "money/xmlimport/ProcessingConfig.h"

#include <pugixml.hpp>

namespace money {

std::optional<ProcessingConfig> ReadProcessingConfig(const std::filesystem::path& file,
                                                     std::string& error) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(file.c_str());
    if (!parsed) {
        error =
            "Konfiguraci zpracování " + file.string() + " nelze načíst: " + parsed.description();
        return std::nullopt;
    }
    const pugi::xml_node root = document.child("KonfigZpracImport");
    // pugixml answers a missing node or attribute with an empty handle, so the chain needs no
    // check at each step; the test below catches a gap anywhere in it.
    const pugi::xml_attribute update = root.child("Adresar").attribute("Aktualizovat");
    const std::string value = update.value();
    if (!root || !update || (value != "0" && value != "1")) {
        error = "Konfigurace zpracování " + file.string() + " nemá očekávaný tvar.";
        return std::nullopt;
    }
    ProcessingConfig config;
    config.updatePartners = value == "1";
    return config;
}

}  // namespace money
