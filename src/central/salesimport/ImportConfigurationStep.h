// What the accounting system's XML import needs before it can run: the
// processing configuration copied into "XMLDE\Config\Command\Import" of the
// data root (the updating or the non-updating one, by the shop card), the
// import configuration record ("I", "#P") of `XMLSEZEI`, and its command line.
#pragma once

#include <filesystem>
#include <string>
#include "central/MoneySession.h"

#include "central/CentralContext.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

inline constexpr const char* kImportReportFileName = "#IReport.xml";
inline constexpr const char* kProcessingConfigName = "#P_KonfigZpracImport.xml";

// Failed after a report.
[[nodiscard]] Outcome WriteImportConfiguration(const MoneySession& session, bool updateAddresses);

// The parameter string of the import run. With `maskPassword` the password
// is shown as asterisks (for messages and the log).
std::string MoneyImportParameters(const CentralContext& context,
                                  const std::filesystem::path& reportFile,
                                  const std::filesystem::path& xmlFile, bool maskPassword);

}  // namespace velorin::central
