// The report file of an XML import run: one entry per document of the
// imported file (booked, or why not) and the run's own failures. Entries that
// the caller must look at carry "WARNINGERROR" (a warning was confirmed
// without asking, e.g. a number that already exists) or "FATALERROR" (the
// document, or the whole run, was not imported). UTF-8 XML.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace money {

enum class ReportStatus { Ok, Warning, Fatal };

// "OK", "WARNINGERROR", "FATALERROR".
const char* reportStatusText(ReportStatus status);

struct ReportEntry {
    std::string document;  // the document number; empty for the run itself
    ReportStatus status = ReportStatus::Ok;
    std::string message;
};

class ImportReport {
  public:
    void add(std::string document, ReportStatus status, std::string message) {
        entries_.push_back({std::move(document), status, std::move(message)});
    }
    const std::vector<ReportEntry>& entries() const { return entries_; }
    int count(ReportStatus status) const;

    // The report as XML text. `source` names the imported file.
    std::string toXml(const std::string& source) const;
    // Writes it; false when the file cannot be written.
    bool save(const std::filesystem::path& file, const std::string& source) const;

  private:
    std::vector<ReportEntry> entries_;
};

}  // namespace money
