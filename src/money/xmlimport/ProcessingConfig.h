// The processing configuration that an XML import configuration names
// (`XMLSEZEI` `CmdCfg`): what the import does besides booking the documents.
// Our own small XML form:
//   <KonfigZpracImport Zkratka="#P">
//     <Adresar Aktualizovat="1"/>   (1: partners already in the address book
//   </KonfigZpracImport>             are updated from the document; 0: kept)
// New partners are always created.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace money {

struct ProcessingConfig {
    bool updatePartners = false;
};

// nullopt with `error` set when the file is missing or not of this form.
std::optional<ProcessingConfig> ReadProcessingConfig(const std::filesystem::path& file,
                                                     std::string& error);

}  // namespace money
