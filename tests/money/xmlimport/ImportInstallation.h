// An installation of the accounting system for the sales import tests: agenda
// "CEN" with year 2016, a user "Novák" whose password holds blanks, two stores
// with GUIDs, stock cards with stock items in them, and the XML import
// configuration "I#P" naming its processing configuration file.
#pragma once

#include <filesystem>
#include <string>

#include "accounting/TBFTable.h"
#include "support/TempFolder.h"

namespace money::test {

inline constexpr const char* kPassword = "tajné heslo  /a";
inline constexpr const char* kStore1Guid = "{10000000-0000-0000-0000-000000000001}";
inline constexpr const char* kStore2Guid = "{10000000-0000-0000-0000-000000000002}";
inline constexpr const char* kCard5Guid = "{50000000-0000-0000-0000-000000000005}";
inline constexpr const char* kCard6Guid = "{60000000-0000-0000-0000-000000000006}";

class ImportInstallation {
  public:
    // `updatePartners` chooses the processing configuration that is installed.
    explicit ImportInstallation(bool updatePartners = false);

    std::filesystem::path programDir() const { return folder_.path() / "Money"; }
    std::filesystem::path dataRoot() const { return programDir() / "DATA"; }
    std::filesystem::path agendaDir() const { return dataRoot() / "AGENDA.CEN"; }
    std::filesystem::path yearDir() const { return agendaDir() / "ROK.2016"; }
    std::filesystem::path tempDir() const { return folder_.path() / "tmp"; }

    // Writes the processing configuration file the import configuration names.
    void installProcessingConfig(bool updatePartners) const;
    // The record ("I", "#P") of `XMLSEZEI`, as the central bridge writes it.
    void writeImportConfiguration() const;

    // Opens a table of the installation ("AGENDA.CEN/ROK.2016/SKSEZDOK" etc.).
    std::unique_ptr<TBFTable> open(const std::string& relativePath,
                                   const std::string& index = {}) const;
    // Number of records of a table.
    int count(const std::string& relativePath) const;
    // `Zásoba` of the stock item (store, card).
    double stock(int store, int card) const;

  private:
    velorin::testing::TempFolder folder_;
};

// The parameter string the central bridge passes (password unquoted).
std::string ImportParameters(const std::filesystem::path& report, const std::string& agenda,
                             const std::string& year, const std::string& password,
                             const std::filesystem::path& xml);

}  // namespace money::test
