#include "central/forms/print/ProtocolPrinting.h"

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
    setup.values.date = QString::fromStdString(DateToStr(DateNumbers::today(), formats));
    return setup;
}

void PrintProtocol(const CentralContext& context, const RegionalFormats& formats, int job,
                   const std::string& text, QWidget* parent, const PrintDialogServices& services) {
    MemTable mtProtokol = MakeProtocolTable(text);
    RunPrintJob(job, MakePrintSetup(context, formats), mtProtokol,
                job == kProtocolPrintJob ? "Protokol" : "", services, parent);
}

}  // namespace velorin::central
