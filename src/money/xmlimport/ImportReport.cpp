/*
 * Turns the collected entries into a small XML text and writes it to disk. toXml counts the
 * entries by status for the root's attributes, then writes one record for each entry in the order
 * they were added; save puts that text into the file in one write.
 */
#include "money/xmlimport/ImportReport.h"

#include <fstream>

namespace money {

namespace {

// Works for element text and for double-quoted attributes alike. Going byte by byte is fine for
// UTF-8, whose multi-byte characters contain none of these four: a<b becomes a&lt;b.
std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

const char* reportStatusText(ReportStatus status) {
    switch (status) {
        case ReportStatus::Ok:
            return "OK";
        case ReportStatus::Warning:
            return "WARNINGERROR";
        case ReportStatus::Fatal:
            return "FATALERROR";
    }
    // Reached by a value outside the enum, which then counts as a failure and not as a success.
    return "FATALERROR";
}

int ImportReport::count(ReportStatus status) const {
    int n = 0;
    for (const auto& e : entries_) {
        n += e.status == status ? 1 : 0;
    }
    return n;
}

std::string ImportReport::toXml(const std::string& source) const {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml += "<ImportReport Soubor=\"" + escape(source) + "\" Importovano=\"" +
           std::to_string(count(ReportStatus::Ok)) + "\" Varovani=\"" +
           std::to_string(count(ReportStatus::Warning)) + "\" Chyby=\"" +
           std::to_string(count(ReportStatus::Fatal)) + "\">\n";
    for (const auto& e : entries_) {
        xml += "<Zaznam>\n";
        if (!e.document.empty()) {
            xml += "<Doklad>" + escape(e.document) + "</Doklad>\n";
        }
        xml += "<Stav>" + std::string(reportStatusText(e.status)) + "</Stav>\n";
        xml += "<Zprava>" + escape(e.message) + "</Zprava>\n";
        xml += "</Zaznam>\n";
    }
    xml += "</ImportReport>\n";
    return xml;
}

bool ImportReport::save(const std::filesystem::path& file, const std::string& source) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const std::string xml = toXml(source);
    out.write(xml.data(), static_cast<std::streamsize>(xml.size()));
    // Closing flushes the buffer, so the state returned below also covers a write that fails at
    // the very end, as well as a file that never opened.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace money
