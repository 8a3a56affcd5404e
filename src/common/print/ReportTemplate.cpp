#include "common/print/ReportTemplate.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "common/ini/IniDocument.h"
#include "common/platform/AtomicFile.h"

namespace velorin {

namespace {

constexpr const char* kFormatSection = "SESTAVA";
constexpr const char* kFormatKey = "Format";
// Loading compares this text whole, so changing it shuts out the templates already saved.
constexpr const char* kFormatValue = "Velorin PTS 1";
// In bytes; a file of exactly 65536 still loads.
constexpr std::uintmax_t kMaxTemplateSize = 64 * 1024;
// Millimetres for one margin; the sums are checked against the paper separately.
constexpr double kMaxMargin = 100;
constexpr double kMinFontSize = 4;
constexpr double kMaxFontSize = 72;

// Default stream formatting keeps six significant digits: 12.5 stays 12.5, 12.3456789 becomes
// 12.3457.
std::string numberText(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Numbers are written with "." and read with "." or ",".
std::optional<double> parseNumber(std::string text) {
    // from_chars takes only "." as the decimal point, so "12,5" is turned into "12.5" first.
    // "1,234.5" becomes "1.234.5" and is refused at the second point.
    for (char& c : text) {
        if (c == ',') {
            c = '.';
        }
    }
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // A ptr short of the end means trailing characters: "12 mm" is refused instead of passing as
    // 12.
    if (ec != std::errc() || ptr != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// Keeps only a reference to the document, which therefore has to outlive the reader. Errors are
// collected instead of returned, so the caller can read value after value and ask error() once at
// the end.
class TemplateReader {
  public:
    explicit TemplateReader(const IniDocument& document) : document_(document) {}

    std::string text(const char* section, const char* key, const std::string& fallback) {
        return document_.value(section, key).value_or(fallback);
    }

    // A missing key quietly gives the fallback; a value that is present but unreadable or out of
    // range is an error. Both bounds are allowed: for a font size 4 passes and 3.9 fails. The
    // fallback returned after a failure only lets reading go on, as the recorded error discards
    // the whole report.
    double number(const char* section, const char* key, double fallback, double low, double high) {
        const auto raw = document_.value(section, key);
        if (!raw) {
            return fallback;
        }
        const auto value = parseNumber(*raw);
        if (!value || *value < low || *value > high) {
            fail(std::string("neplatná hodnota ") + key + "=" + *raw + " v oddílu [" + section +
                 "]");
            return fallback;
        }
        return *value;
    }

    bool flag(const char* section, const char* key, bool fallback) {
        const auto raw = document_.value(section, key);
        if (!raw) {
            return fallback;
        }
        if (*raw == "1") {
            return true;
        }
        if (*raw == "0") {
            return false;
        }
        fail(std::string("neplatná hodnota ") + key + "=" + *raw + " v oddílu [" + section + "]");
        return fallback;
    }

    ReportFont font(const char* section, const ReportFont& fallback) {
        ReportFont font;
        font.family = text(section, "Pismo", fallback.family);
        font.pointSize =
            number(section, "Velikost", fallback.pointSize, kMinFontSize, kMaxFontSize);
        font.bold = flag(section, "Tucne", fallback.bold);
        // The fallback covers only a missing key, so a family can still come out empty here.
        if (font.family.empty()) {
            fail(std::string("chybí písmo v oddílu [") + section + "]");
        }
        return font;
    }

    // Keeps the first message and drops later ones, so the user is told of the earliest problem in
    // reading order.
    void fail(std::string message) {
        if (error_.empty()) {
            error_ = std::move(message);
        }
    }
    const std::string& error() const { return error_; }

  private:
    const IniDocument& document_;
    std::string error_;
};

void writeFont(IniDocument& document, const char* section, const ReportFont& font) {
    document.setValue(section, "Pismo", font.family);
    document.setValue(section, "Velikost", numberText(font.pointSize));
    document.setValue(section, "Tucne", font.bold ? "1" : "0");
}

// Millimetres of the paper's short and long edge.
std::pair<double, double> paperSize(const std::string& name) {
    // A name not listed here is measured as A4. A size added to ReportPageSizes() therefore needs
    // its own case, or its margins are checked against the wrong paper.
    if (name == "A5") {
        return {148, 210};
    }
    if (name == "Letter") {
        return {215.9, 279.4};
    }
    return {210, 297};
}

// "Velikost" is the paper's name in STRANKA but the point size in the font sections; the section
// keeps them apart.
IniDocument toDocument(const ReportTemplate& report) {
    IniDocument document;
    document.setValue(kFormatSection, kFormatKey, kFormatValue);
    document.setValue(kFormatSection, "Popis", report.description);
    document.setValue(kFormatSection, "Pole", report.bodyField);
    document.setValue("STRANKA", "Velikost", report.pageSize);
    document.setValue("STRANKA", "NaSirku", report.landscape ? "1" : "0");
    document.setValue("STRANKA", "OkrajVlevo", numberText(report.marginLeft));
    document.setValue("STRANKA", "OkrajNahore", numberText(report.marginTop));
    document.setValue("STRANKA", "OkrajVpravo", numberText(report.marginRight));
    document.setValue("STRANKA", "OkrajDole", numberText(report.marginBottom));
    document.setValue("HLAVICKA", "Vlevo", report.headerLeft);
    document.setValue("HLAVICKA", "Nadpis", report.title);
    document.setValue("HLAVICKA", "Vpravo", report.headerRight);
    writeFont(document, "PISMO_HLAVICKA", report.headerFont);
    writeFont(document, "PISMO_NADPIS", report.titleFont);
    writeFont(document, "PISMO_TEXT", report.bodyFont);
    document.setValue("PATICKA", "Text", report.footer);
    writeFont(document, "PISMO_PATICKA", report.footerFont);
    return document;
}

}  // namespace

const std::vector<std::string>& ReportPageSizes() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<std::string> sizes{"A4", "A5", "Letter"};
    return sizes;
}

// The member initialisers of ReportTemplate are the standard layout. Changing one also changes how
// files lacking that key are loaded.
ReportTemplate StandardProtocolTemplate() {
    return ReportTemplate{};
}

std::string ReportTemplateText(const ReportTemplate& report) {
    return toDocument(report).toText();
}

OutcomeText LoadReportTemplate(const std::filesystem::path& file, ReportTemplate& result) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return OutcomeText::failure("soubor neexistuje");
    }
    // The size is checked before reading, so an oversized file is never pulled into memory.
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxTemplateSize) {
        return OutcomeText::failure(ec ? "soubor nelze přečíst" : "soubor je příliš velký");
    }
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The iterators read the buffer directly and leave the stream's state alone; what shows here
    // is a file that did not open, with failbit set and eofbit not.
    if (!in.good() && !in.eof()) {
        return OutcomeText::failure("soubor nelze přečíst");
    }
    const IniDocument document = IniDocument::parseBytes(bytes);
    // Has to come before the other values: they all have fallbacks, so an unrelated INI file could
    // otherwise load as the standard template.
    if (document.value(kFormatSection, kFormatKey).value_or("") != kFormatValue) {
        return OutcomeText::failure("soubor není tiskový formulář");
    }

    const ReportTemplate standard = StandardProtocolTemplate();
    TemplateReader reader(document);
    ReportTemplate report;
    report.description = reader.text(kFormatSection, "Popis", standard.description);
    report.bodyField = reader.text(kFormatSection, "Pole", standard.bodyField);
    if (report.bodyField.empty()) {
        reader.fail("chybí název pole s textem");
    }
    report.pageSize = reader.text("STRANKA", "Velikost", standard.pageSize);
    bool knownSize = false;
    for (const std::string& name : ReportPageSizes()) {
        knownSize = knownSize || name == report.pageSize;
    }
    // Stops an unknown name here, since paperSize would take it for A4.
    if (!knownSize) {
        reader.fail("neznámá velikost stránky " + report.pageSize);
    }
    report.landscape = reader.flag("STRANKA", "NaSirku", standard.landscape);
    report.marginLeft = reader.number("STRANKA", "OkrajVlevo", standard.marginLeft, 0, kMaxMargin);
    report.marginTop = reader.number("STRANKA", "OkrajNahore", standard.marginTop, 0, kMaxMargin);
    report.marginRight =
        reader.number("STRANKA", "OkrajVpravo", standard.marginRight, 0, kMaxMargin);
    report.marginBottom =
        reader.number("STRANKA", "OkrajDole", standard.marginBottom, 0, kMaxMargin);
    report.headerLeft = reader.text("HLAVICKA", "Vlevo", standard.headerLeft);
    report.title = reader.text("HLAVICKA", "Nadpis", standard.title);
    report.headerRight = reader.text("HLAVICKA", "Vpravo", standard.headerRight);
    report.footer = reader.text("PATICKA", "Text", standard.footer);
    report.headerFont = reader.font("PISMO_HLAVICKA", standard.headerFont);
    report.titleFont = reader.font("PISMO_NADPIS", standard.titleFont);
    report.bodyFont = reader.font("PISMO_TEXT", standard.bodyFont);
    report.footerFont = reader.font("PISMO_PATICKA", standard.footerFont);

    // Runs only when every value passed, because the sums mean nothing with an unknown page size
    // or fallback margins.
    if (reader.error().empty()) {
        auto [shortEdge, longEdge] = paperSize(report.pageSize);
        const double width = report.landscape ? longEdge : shortEdge;
        const double height = report.landscape ? shortEdge : longEdge;
        // At least 30 mm of width and 50 mm of height must remain. On upright A5 the side margins
        // may add up to 148 - 30 = 118, so 60 + 60 fails although each is within its own limit;
        // turned on its side, the limit is 210 - 30 = 180.
        if (report.marginLeft + report.marginRight > width - 30 ||
            report.marginTop + report.marginBottom > height - 50) {
            reader.fail("okraje nenechávají na stránce místo pro text");
        }
    }
    if (!reader.error().empty()) {
        return OutcomeText::failure(reader.error());
    }
    // The only write to the caller's object, after the last check, which is what leaves it
    // untouched on failure.
    result = report;
    return OutcomeText::done();
}

OutcomeText SaveReportTemplate(const std::filesystem::path& file, const ReportTemplate& report) {
    // Exceptions end here and become a failed outcome carrying their text. The report is written
    // as given; ranges are checked on loading.
    try {
        writeFileAtomically(file, toDocument(report).toBytes());
        return OutcomeText::done();
    } catch (const std::exception& e) {
        return OutcomeText::failure(e.what());
    }
}

}  // namespace velorin
