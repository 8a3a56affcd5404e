/*
 * Prints the protocol text through the shared print job code. PrintProtocol turns the text into a
 * table and runs the job with the settings MakePrintSetup draws from the context, and
 * ConnectProtocolPrinting hooks that call to the free-text window and to the result page.
 */
#include "central/forms/print/ProtocolPrinting.h"

#include "common/forms/TfrmFreeText.h"
#include "common/print/PrintChoices.h"
#include "common/print/ProtocolTable.h"
#include "common/text/DateNumbers.h"
#include "common/text/DateTimeFormat.h"

namespace velorin::central {

PrintSetup MakePrintSetup(const CentralContext& context, const RegionalFormats& formats) {
    PrintSetup setup;
    setup.settingsFile = context.configurationSettingsFile;
    setup.agendaCode = context.agendaCode;
    setup.templatesFolder = context.printTemplatesFolder;
    setup.values.agendaName = QString::fromStdString(context.agendaName);
    // The setup is built anew for each job, so this is the day of printing.
    setup.values.date = QString::fromStdString(DateToStr(DateNumbers::today(), formats));
    return setup;
}

void PrintProtocol(const CentralContext& context, const RegionalFormats& formats, int job,
                   const std::string& text, QWidget* parent, const PrintDialogServices& services) {
    MemTable mtProtokol = MakeProtocolTable(text);
    RunPrintJob(job, MakePrintSetup(context, formats), mtProtokol,
                job == kProtocolPrintJob ? "Protokol" : "", services, parent);
}

void ConnectProtocolPrinting(TfrmFreeText& freeText,
                             std::function<void(const std::string&)>& resultPage,
                             const CentralContext& context, const RegionalFormats& formats,
                             QWidget* parent, const PrintDialogServices& services) {
    // The formats and services are copied into the handler because the caller's references may be
    // gone when the user prints; the context stays a reference.
    resultPage = [&context, formats, parent, services](const std::string& text) {
        PrintProtocol(context, formats, kProtocolPrintJob, text, parent, services);
    };
    freeText.setPrintHandler([&context, formats, &freeText, services](const QString& text) {
        PrintProtocol(context, formats, kProtocolPrintJob, text.toStdString(), &freeText, services);
    });
}

}  // namespace velorin::central
