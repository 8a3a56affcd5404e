// Running one print job: the stored printer and template of the job are put
// into the print dialog, the dialog is shown, and the choices the user marked
// as default are stored again.
#pragma once

#include <string>

#include "common/forms/print/PrintDialogServices.h"
#include "common/print/ProtocolReport.h"

class QWidget;

namespace velorin {

class MemTable;

struct PrintSetup {
    std::string settingsFile;     // per-configuration settings file
    std::string agendaCode;       // section "PRINT" + agenda code
    std::string templatesFolder;  // with a trailing separator
    ReportValues values;          // agenda name and date for the header
};

// Shows the print dialog for `job` over `data` (a table with the memo field
// "Text") and returns when it has closed; the dialog's result.
int RunPrintJob(int job, const PrintSetup& setup, MemTable& data,
                const std::string& detailDescription, const PrintDialogServices& services = {},
                QWidget* parent = nullptr);

}  // namespace velorin
