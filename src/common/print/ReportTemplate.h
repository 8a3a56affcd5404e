// A report template: our own small INI file "N.PTS" in the print templates
// folder that says how a protocol is laid out on paper (page, margins, fonts,
// header, footer, the memo field that makes the body). Templates whose names
// begin with "_" ship with the program and are never written in place.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/ui/Outcome.h"

namespace velorin {

struct ReportFont {
    std::string family;
    double pointSize = 10;
    bool bold = false;

    bool operator==(const ReportFont&) const = default;
};

struct ReportTemplate {
    std::string description = "Protokol";
    std::string pageSize = "A4";  // one of ReportPageSizes()
    bool landscape = false;
    // Millimetres from the paper's edges.
    double marginLeft = 20;
    double marginTop = 15;
    double marginRight = 15;
    double marginBottom = 15;

    ReportFont headerFont{"DejaVu Sans", 8, false};
    ReportFont titleFont{"DejaVu Sans", 14, true};
    ReportFont bodyFont{"DejaVu Sans Mono", 9, false};
    ReportFont footerFont{"DejaVu Sans", 8, false};

    // Texts may hold {AGENDA} (agenda name), {DATUM} (date of printing),
    // {STRANA} (page number) and {STRAN} (number of pages).
    std::string headerLeft = "{AGENDA}";
    std::string title = "Protokol";
    std::string headerRight = "{DATUM}";
    std::string footer = "Strana {STRANA} z {STRAN}";

    // The memo field of the data source printed as the body.
    std::string bodyField = "Text";

    bool operator==(const ReportTemplate&) const = default;
};

// The page sizes a template may name.
const std::vector<std::string>& ReportPageSizes();

// The standard protocol template, as "_PROTOKOL.PTS" holds it.
ReportTemplate StandardProtocolTemplate();

// Reads a template. Failed with a Czech reason when the file is missing,
// unreadable, not a template or holds a value out of range; `result` is then
// left as it was.
OutcomeText LoadReportTemplate(const std::filesystem::path& file, ReportTemplate& result);

// Writes a template as a whole (temporary file + rename). Failed with a Czech
// reason when it cannot be written.
OutcomeText SaveReportTemplate(const std::filesystem::path& file, const ReportTemplate& report);

// The template's text as it is written to a file (UTF-8).
std::string ReportTemplateText(const ReportTemplate& report);

}  // namespace velorin
