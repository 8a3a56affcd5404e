// The report of a print job, as the print dialog hands it around: where its
// settings and templates live, its data (a table whose memo field makes the
// body), its description and the chosen template. Loading a template that
// cannot be used falls back to the job's standard template with a message,
// so printing always has a layout.
#pragma once

#include <QString>
#include <string>

#include "common/print/ProtocolReport.h"
#include "common/print/ReportTemplate.h"

namespace velorin {

class MemTable;

struct LoadedTemplate {
    ReportTemplate report;
    std::string warning;  // why the chosen template was not used; "" when it was
};

class Report {
  public:
    std::string description = "Tisková úloha";
    std::string settingsFile;  // per-configuration settings file
    std::string reportFolder;  // print templates folder, with a trailing separator
    MemTable* dataSource = nullptr;
    std::string detailDescription;  // "Protokol"
    std::string templateName;       // without folder and ".PTS"
    std::string standardTemplateName = "_PROTOKOL";
    ReportValues values;

    // The chosen template, or the standard one (or, when that is broken too,
    // the built-in standard layout) with a warning for the user.
    LoadedTemplate LoadTemplate() const;

    // The body: the template's memo field of the data source's first record.
    QString BodyText(const ReportTemplate& report) const;

    ProtocolReport MakeReport(const ReportTemplate& report) const;

    // Writes the template into the report folder under templateName.
    // Failed with the reason when it cannot be written.
    OutcomeText SaveTemplate(const ReportTemplate& report) const;
};

}  // namespace velorin
