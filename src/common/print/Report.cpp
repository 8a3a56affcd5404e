/*
 * Connects the stored template choice and the data table to a ProtocolReport. LoadTemplate tries
 * the chosen file, then the standard one, then falls back to the built-in layout, and describes
 * each fallback in a warning instead of failing. MakeReport takes the text from the first record
 * of the data source.
 */
#include "common/print/Report.h"

#include "common/print/PrintChoices.h"
#include "common/table/MemTable.h"

namespace velorin {

LoadedTemplate Report::LoadTemplate() const {
    LoadedTemplate loaded{StandardProtocolTemplate(), {}};
    const auto chosen = TemplateFile(reportFolder, templateName);
    const OutcomeText read = LoadReportTemplate(chosen, loaded.report);
    if (succeeded(read)) {
        return loaded;
    }
    loaded.warning = "Formulář " + chosen.string() + " nelze použít (" + read.error + ").";
    // When the chosen template is the standard one, its file has just failed and is not tried
    // again.
    if (templateName != standardTemplateName) {
        const auto standard = TemplateFile(reportFolder, standardTemplateName);
        if (succeeded(LoadReportTemplate(standard, loaded.report))) {
            loaded.warning += "\rPoužije se standardní formulář " + standardTemplateName + ".";
            return loaded;
        }
    }
    loaded.warning += "\rPoužije se vestavěné rozvržení standardního formuláře.";
    return loaded;
}

QString Report::BodyText(const ReportTemplate& report) const {
    // A missing source, an empty table or an unknown field gives an empty text, not an error.
    if (dataSource == nullptr || dataSource->recordCount() == 0) {
        return {};
    }
    if (dataSource->findField(report.bodyField) < 0) {
        return {};
    }
    dataSource->first();
    return QString::fromStdString(dataSource->value(report.bodyField).asString());
}

ProtocolReport Report::MakeReport(const ReportTemplate& report) const {
    return ProtocolReport(report, BodyText(report), values);
}

OutcomeText Report::SaveTemplate(const ReportTemplate& report) const {
    return SaveReportTemplate(TemplateFile(reportFolder, templateName), report);
}

}  // namespace velorin
