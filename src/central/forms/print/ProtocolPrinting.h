// Protocol printing of the central bridge: the protocol text goes into the
// one-record table "mtProtokol" and print job 1 runs with the bridge's print
// templates folder and per-configuration settings file.
#pragma once

#include <functional>
#include <string>

#include "central/CentralContext.h"
#include "common/forms/print/PrintJob.h"
#include "common/text/RegionalFormats.h"

class QWidget;

namespace velorin {
class TfrmFreeText;
}

namespace velorin::central {

// Where the bridge's print jobs keep templates and choices.
PrintSetup MakePrintSetup(const CentralContext& context, const RegionalFormats& formats);

// Prints `text` through print job `job` (1: the protocol); returns when the
// print dialog has closed.
void PrintProtocol(const CentralContext& context, const RegionalFormats& formats, int job,
                   const std::string& text, QWidget* parent,
                   const PrintDialogServices& services = {});

// The two places that print the protocol through job 1: "Vytisknout" of the
// free-text window and "Tisk protokolu" of the result page (`resultPage`,
// the main form's hook). `context` must outlive both windows.
void ConnectProtocolPrinting(TfrmFreeText& freeText,
                             std::function<void(const std::string&)>& resultPage,
                             const CentralContext& context, const RegionalFormats& formats,
                             QWidget* parent, const PrintDialogServices& services = {});

}  // namespace velorin::central
