#include "central/salesimport/SalesXmlDocument.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <future>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "central/ImportNotices.h"
#include "common/platform/BackgroundFileWriter.h"
#include "common/platform/FileNames.h"
#include "common/platform/Processors.h"
#include "common/text/Codec.h"
#include "common/text/DateNumbers.h"
#include "common/text/DateTimeFormat.h"
#include "common/text/NumberFormat.h"
#include "common/text/TextCase.h"

namespace velorin::central {

namespace fs = std::filesystem;

namespace {

// Only these three characters are escaped, "&" first, so an entity already in
// the data is escaped once more; quotes stay as they are.
void appendEscaped(std::string& out, std::string_view text) {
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
            default:
                out += c;
        }
    }
}

std::string escapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

std::string dateText(double dateNumber) {
    // An empty date is day 0, 30 December 1899.
    const CalendarDate d = DateNumbers::toDate(DateNumbers::datePart(dateNumber));
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buffer;
}

// XML 1.0 carries no control character but tab, line feed and carriage
// return, not even escaped: a NUL byte in a text would make the whole
// document unreadable. Each one in `out` from `from` on becomes "?", as a
// character without a windows-1250 form does. Returns how many there were.
std::size_t replaceControlCharacters(std::string& out, std::size_t from) {
    std::size_t replaced = 0;
    for (std::size_t i = from; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
            out[i] = '?';
            ++replaced;
        }
    }
    return replaced;
}

// Threads that build the document's pieces at most, this one among them.
constexpr std::size_t kWriterThreads = 4;

// The document's lines, each value converted to windows-1250 as it is
// appended (tags are ASCII), handed on a piece at a time: a document of ten
// thousand receipts has about two million lines and 40 MB, which never need
// to be in memory at once.
class Lines {
  public:
    Lines(const SalesXmlSink& sink, std::size_t pieceBytes) : sink_(sink), pieceBytes_(pieceBytes) {
        out_.reserve(pieceBytes + pieceBytes / 4);
    }

    bool full() const { return out_.size() >= pieceBytes_; }
    void passOn() {
        if (!out_.empty()) {
            sink_(out_);
            out_.clear();
        }
    }

    void line(std::string_view text) {
        appendWin1250(out_, text);
        out_ += "\r\n";
    }
    void open(std::string_view tag) { tagLine("<", tag); }
    void close(std::string_view tag) { tagLine("</", tag); }
    // Both return how many control characters the value lost.
    std::size_t element(std::string_view tag, std::string_view value) {
        startTag(tag);
        const std::size_t start = out_.size();
        appendWin1250(out_, value);
        const std::size_t replaced = replaceControlCharacters(out_, start);
        endTag(tag);
        return replaced;
    }
    // An element whose value is a text, escaped (the escaped characters are
    // ASCII: the runs between them are converted as they are).
    std::size_t textElement(std::string_view tag, std::string_view value) {
        startTag(tag);
        const std::size_t start = out_.size();
        std::size_t from = 0;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (const char c = value[i]; c == '&' || c == '<' || c == '>') {
                appendWin1250(out_, value.substr(from, i - from));
                appendEscaped(out_, value.substr(i, 1));
                from = i + 1;
            }
        }
        appendWin1250(out_, value.substr(from));
        const std::size_t replaced = replaceControlCharacters(out_, start);
        endTag(tag);
        return replaced;
    }

  private:
    void tagLine(std::string_view opening, std::string_view tag) {
        out_ += opening;
        out_ += tag;
        out_ += ">\r\n";
    }
    void startTag(std::string_view tag) {
        out_ += '<';
        out_ += tag;
        out_ += '>';
    }
    void endTag(std::string_view tag) {
        out_ += "</";
        out_ += tag;
        out_ += ">\r\n";
    }

    const SalesXmlSink& sink_;
    const std::size_t pieceBytes_;
    std::string out_;
};

// Where the writer's fields are in each table's rows, looked up once a name:
// the names are mostly string literals, so a name is found by its address
// and confirmed by its text (a composed name may reuse an address).
class FieldLookup {
  public:
    std::size_t index(const MemTable& table, const char* name) {
        const auto key = reinterpret_cast<std::uintptr_t>(&table) ^
                         (reinterpret_cast<std::uintptr_t>(name) * 0x9E3779B97F4A7C15u);
        Entry& entry = entries_[(key >> 7) % entries_.size()];
        if (entry.table != &table || entry.address != name || entry.name != name) {
            entry = {&table, name, name, table.fieldIndex(name)};
        }
        return entry.index;
    }

  private:
    struct Entry {
        const MemTable* table = nullptr;
        const char* address = nullptr;
        std::string name;
        std::size_t index = 0;
    };
    std::array<Entry, 509> entries_;
};

// One record's fields written in the value formats of the document.
class Writer {
  public:
    explicit Writer(Lines& lines) : lines_(lines) {}

    // The receipt being written and where the texts that lost control
    // characters are noted.
    void startReceipt(std::string doklad, std::vector<std::string>* notes) {
        doklad_ = std::move(doklad);
        replaceControlCharacters(doklad_, 0);  // the log takes none either
        notes_ = notes;
    }

    void text(const char* tag, const Record& r, const char* field) {
        noteReplaced(lines_.textElement(tag, textOf(r, field)), r, field);
    }
    void guid(const char* tag, const Record& r, const char* field) {
        noteReplaced(lines_.element(tag, textOf(r, field)), r, field);
    }
    void amount(const char* tag, const Record& r, const char* field) {
        lines_.element(tag, formatAmount(r.asFloat(at(r, field))));
    }
    void integer(const char* tag, const Record& r, const char* field) {
        lines_.element(tag, std::to_string(r.asInteger(at(r, field))));
    }
    void date(const char* tag, const Record& r, const char* field) {
        lines_.element(tag, dateText(r.asFloat(at(r, field))));
    }
    void boolean(const char* tag, const Record& r, const char* field) {
        lines_.element(tag, r.asBoolean(at(r, field)) ? "1" : "0");
    }
    Lines& lines() { return lines_; }

  private:
    void noteReplaced(std::size_t replaced, const Record& r, const char* field) {
        if (replaced > 0 && notes_ != nullptr) {
            notes_->push_back("[•] doklad " + doklad_ + " pole " + field + " (" + r.table().name() +
                              ")");
        }
    }
    std::size_t at(const Record& r, const char* field) { return fields_.index(r.table(), field); }
    // A text field as it is stored; another field in its text form.
    std::string_view textOf(const Record& r, const char* field) {
        const std::size_t index = at(r, field);
        const FieldType type = r.table().fieldDef(index).type;
        if (type == FieldType::String || type == FieldType::Memo) {
            return r.text(index);
        }
        formatted_ = r.asString(index);
        return formatted_;
    }

    Lines& lines_;
    FieldLookup fields_;
    std::string formatted_;
    std::string doklad_;
    std::vector<std::string>* notes_ = nullptr;
};

// Rows of one table keyed by a field, the first row of each key winning.
template <typename Key>
using FirstRowIndex = std::unordered_map<Key, std::size_t>;

// The rows a receipt refers to, found by their keys; read by every writer.
struct ReceiptRows {
    explicit ReceiptRows(const transfer::ShopToCentralTables& tables)
        : items(tables.mtExpPol.records()),
          stores(tables.mtExpSkl.records()),
          partners(tables.mtExpAdr.records()) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            firstItem.emplace(items[i].asInteger("IDDokl"), i);
        }
        for (std::size_t i = 0; i < stores.size(); ++i) {
            storeRow.emplace(stores[i].asInteger("IDSkladu"), i);
        }
        for (std::size_t i = 0; i < partners.size(); ++i) {
            partnerRow.emplace(foldCase(partners[i].asString("GUID")), i);
        }
    }

    std::vector<Record> items;
    std::vector<Record> stores;
    std::vector<Record> partners;
    FirstRowIndex<int> firstItem;
    FirstRowIndex<int> storeRow;
    FirstRowIndex<std::string> partnerRow;
};

class ReceiptWriter {
  public:
    ReceiptWriter(const ReceiptRows& rows, const SalesXmlHeader& header, Lines& lines)
        : header_(header), rows_(rows), w_(lines) {}

    void write(const Record& d, std::vector<std::string>& returnItems,
               std::vector<std::string>& replacedControls) {
        w_.startReceipt(d.asString("Doklad"), &replacedControls);
        Lines& l = w_.lines();
        l.open("Prodejka");
        w_.text("CisloDokla", d, "Doklad");
        w_.date("Datum", d, "Datum");
        vatSummary(d, "Zaklad0", "Zaklad1", "Zaklad2", "DPH1", "DPH2", "Zaklad", "DPH");
        w_.amount("Celkem", d, "Celkem");
        w_.text("DRada", d, "DRada");
        optionalCode("Stredisko", header_.stredisko);
        optionalCode("Zakazka", header_.zakazka);
        optionalCode("Cinnost", header_.cinnost);
        w_.text("Popis", d, "Pozn");
        w_.text("Vystavil", d, "Vystavil");
        w_.text("TextPredPo", d, "TextPredPo");
        w_.text("TextZaPol", d, "TextZaPol");
        w_.text("Nadpis", d, "Nadpis");
        w_.text("PopisX", d, "PopisX");
        w_.date("DatSkPoh", d, "DatSkPoh");
        w_.text("ParSymbol", d, "ParSymbol");
        w_.amount("Sleva", d, "Sleva");
        if (!d.asString("Mena").empty()) {
            l.open("Valuty");
            l.open("Mena");
            w_.text("Kod", d, "Mena");
            w_.integer("Mnozstvi", d, "PocetJedn");
            w_.amount("Kurs", d, "Kurs");
            l.close("Mena");
            vatSummary(d, "ValutyZak0", "ValutyZak1", "ValutyZak2", "ValutyDPH1", "ValutyDPH2",
                       "ValutyZak", "ValutyDPH");
            w_.amount("Celkem", d, "ValutKUhr");
            l.close("Valuty");
        }
        w_.boolean("KPFromOdb", d, "KPFromOdb");
        customer(d);
        finalRecipient(d);
        items(d, returnItems);
        l.close("Prodejka");
    }

  private:
    const Record* partner(const std::string& guid) const {
        if (guid.empty()) {
            return nullptr;
        }
        const auto found = rows_.partnerRow.find(foldCase(guid));
        return found == rows_.partnerRow.end() ? nullptr : &rows_.partners[found->second];
    }

    void optionalCode(const char* tag, const std::string& code) {
        if (!code.empty()) {
            w_.lines().textElement(tag, code);
        }
    }

    // `SouhrnDPH` with the further rates 3..6 that are not 0.
    void vatSummary(const Record& d, const char* zaklad0, const char* zaklad5, const char* zaklad22,
                    const char* dph5, const char* dph22, const std::string& zakladPrefix,
                    const std::string& dphPrefix) {
        Lines& l = w_.lines();
        l.open("SouhrnDPH");
        w_.amount("Zaklad0", d, zaklad0);
        w_.amount("Zaklad5", d, zaklad5);
        w_.amount("Zaklad22", d, zaklad22);
        w_.amount("DPH5", d, dph5);
        w_.amount("DPH22", d, dph22);
        std::vector<int> rates;
        for (int n = 3; n <= 6; ++n) {
            if (d.asFloat("SazbaDPH" + std::to_string(n)) != 0) {
                rates.push_back(n);
            }
        }
        if (!rates.empty()) {
            l.open("SeznamDalsiSazby");
            for (int n : rates) {
                const std::string suffix = std::to_string(n);
                l.open("DalsiSazba");
                w_.amount("Sazba", d, ("SazbaDPH" + suffix).c_str());
                w_.amount("Zaklad", d, (zakladPrefix + suffix).c_str());
                w_.amount("DPH", d, (dphPrefix + suffix).c_str());
                l.close("DalsiSazba");
            }
            l.close("SeznamDalsiSazby");
        }
        l.close("SouhrnDPH");
    }

    // Street, place, postcode and country of one address, with the country
    // code only when a partner row gives it.
    void address(const char* tag, const Record& r, const char* ulice, const char* misto,
                 const char* psc, const char* stat, const Record* codeRow, const char* kodStatu) {
        Lines& l = w_.lines();
        l.open(tag);
        w_.text("Ulice", r, ulice);
        w_.text("Misto", r, misto);
        w_.text("PSC", r, psc);
        w_.text("Stat", r, stat);
        if (codeRow != nullptr) {
            w_.text("KodStatu", *codeRow, kodStatu);
        }
        l.close(tag);
    }

    void customer(const Record& d) {
        Lines& l = w_.lines();
        const Record* p = partner(d.asString("OBGUID"));
        l.open("DodOdb");
        w_.guid("GUID", d, "OBGUID");
        w_.text("ObchNazev", d, "OBNazev");
        address("ObchAdresa", d, "OBUlice", "OBMisto", "OBPsc", "OBStat", p, "ObKodStatu");
        w_.text("FaktNazev", d, "FANazev");
        address("FaktAdresa", d, "FAUlice", "FAMisto", "FAPsc", "FAStat", p, "FaKodStatu");
        w_.text("ICO", d, "OBICO");
        w_.text("DIC", d, "OBDIC");
        if (p != nullptr) {
            w_.text("Nazev", *p, "Nazev");
            address("Adresa", *p, "Ulice", "Misto", "PSC", "Stat", p, "KodStatu");
            contact(*p);
        }
        l.close("DodOdb");
    }

    void finalRecipient(const Record& d) {
        Lines& l = w_.lines();
        const Record* p = partner(d.asString("KPGUID"));
        l.open("KonecPrij");
        w_.guid("GUID", d, "KPGUID");
        w_.text("Nazev", d, "KPNazev");
        address("Adresa", d, "KPUlice", "KPMisto", "KPPsc", "KPStat", p, "KodStatu");
        if (p != nullptr) {
            w_.text("ObchNazev", *p, "ObchNazev");
            address("ObchAdresa", *p, "ObchUlice", "ObchMisto", "ObchPsc", "ObchStat", p,
                    "ObKodStatu");
            w_.text("FaktNazev", *p, "FaktNazev");
            address("FaktAdresa", *p, "FaktUlice", "FaktMisto", "FaktPsc", "FaktStat", p,
                    "FaKodStatu");
            w_.text("ICO", *p, "ICO");
            w_.text("DIC", *p, "DIC");
            contact(*p);
        }
        l.close("KonecPrij");
    }

    void contact(const Record& p) {
        Lines& l = w_.lines();
        l.open("Tel");
        w_.text("Pred", p, "TelPred");
        w_.text("Cislo", p, "TelCislo");
        w_.text("Klap", p, "TelKlap");
        l.close("Tel");
        l.open("Fax");
        w_.text("Pred", p, "FaxPred");
        w_.text("Cislo", p, "FaxCislo");
        w_.text("Klap", p, "FaxKlap");
        l.close("Fax");
        l.open("Mobil");
        w_.text("Pred", p, "MobilPred");
        w_.text("Cislo", p, "MobilCislo");
        l.close("Mobil");
        w_.text("EMail", p, "EMail");
        w_.text("WWW", p, "WWW");
        w_.text("Spojeni", p, "Spojeni");
        w_.boolean("PlatceDPH", p, "PlatceDPH");
        w_.boolean("FyzOsoba", p, "FyzOsoba");
        w_.text("KodDanUr", p, "KodDanUr");
        w_.text("Banka", p, "Banka");
        w_.text("Ucet", p, "Ucet");
        w_.text("KodBanky", p, "KodBanky");
        w_.text("SpecSym", p, "Specsym");
        w_.text("Cinnosti", p, "Cinnosti");
        w_.text("AdrKlice", p, "AdrKlice");
        w_.text("Ceny", p, "Ceny");
        w_.text("Ceniky", p, "Ceniky");
        w_.amount("Sleva", p, "Sleva");
        w_.boolean("FlagSleva", p, "FlagSleva");
        w_.text("Zprava", p, "Zprava");
        w_.text("Poznamka", p, "Poznamka");
        w_.text("KodPartn", p, "KodPartn");
    }

    // The receipt's items: its first item row and the rows that follow it
    // while they belong to the same receipt.
    void items(const Record& d, std::vector<std::string>& returnItems) {
        const int id = d.asInteger("ID");
        const auto first = rows_.firstItem.find(id);
        if (first == rows_.firstItem.end()) {
            return;
        }
        for (std::size_t i = first->second; i < rows_.items.size(); ++i) {
            const Record& item = rows_.items[i];
            if (item.asInteger("IDDokl") != id) {
                break;
            }
            item_(d, item, returnItems);
        }
    }

    void item_(const Record& d, const Record& item, std::vector<std::string>& returnItems) {
        Lines& l = w_.lines();
        l.open("Polozka");
        w_.text("Nazev", item, "Nazev");
        w_.amount("PocetMJ", item, "PocetMJ");
        w_.amount("Cena", item, "CenaMJ");
        w_.amount("DPH", item, "SazbaDPH");
        w_.integer("CenaTyp", item, "CenaTyp");
        w_.amount("Sleva", item, "Sleva");
        w_.text("CenovaHlad", item, "CenovaHlad");
        if (item.asBoolean("Vratka")) {
            l.element("Vratka", "1");
            l.line("<PorizCena>0</PorizCena>");
            returnItems.push_back("[•] doklad " + d.asString("Doklad") + " položka \"" +
                                  item.asString("Nazev") + "\"");
        } else {
            l.element("Vratka", "0");
        }
        l.line("<CenaPoSleve>1</CenaPoSleve>");
        const auto store = rows_.storeRow.find(item.asInteger("IDSkladu"));
        if (store != rows_.storeRow.end()) {
            const Record& s = rows_.stores[store->second];
            l.open("Sklad");
            w_.text("Nazev", s, "Nazev");
            w_.guid("GUID", s, "GUID");
            l.close("Sklad");
        }
        l.open("KmKarta");
        w_.text("Popis", item, "Nazev");
        w_.text("Zkrat", item, "Zkratka");
        w_.text("MJ", item, "MJ");
        w_.text("UzivCode", item, "PLU");
        w_.guid("GUID", item, "GUID");
        w_.text("Katalog", item, "Katalog");
        w_.text("BarCode", item, "BarCode");
        l.close("KmKarta");
        l.close("Polozka");
    }

    const SalesXmlHeader& header_;
    const ReceiptRows& rows_;
    Writer w_;
};

}  // namespace

SalesXmlSummary StreamSalesXml(const transfer::ShopToCentralTables& tables,
                               const DuplicateList& duplicates, const SalesXmlHeader& header,
                               const RegionalFormats& formats, const SalesXmlSink& sink,
                               std::size_t pieceBytes) {
    SalesXmlSummary document;
    const std::vector<Record> documents = tables.mtExpDokl.records();
    std::vector<const Record*> chosen;
    for (const Record& d : documents) {
        if (d.asString("Typ") == "P" && !duplicates.contains(d.asString("Doklad"))) {
            chosen.push_back(&d);
        }
    }
    document.receiptCount = static_cast<int>(chosen.size());
    const ReceiptRows rows(tables);
    // Writers of whole pieces: the first on this thread, the others each on a
    // thread of its own; their pieces are handed on in their order.
    struct PieceWriter {
        PieceWriter(const ReceiptRows& rows, const SalesXmlHeader& header, const SalesXmlSink& sink,
                    std::size_t pieceBytes)
            : lines(sink, pieceBytes), writer(rows, header, lines) {}
        Lines lines;
        ReceiptWriter writer;
        std::vector<std::string> returns;
        std::vector<std::string> controls;
    };
    std::deque<PieceWriter> writers;
    writers.emplace_back(rows, header, sink, pieceBytes);
    const auto writeRange = [&chosen, &writers](std::size_t w, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            writers[w].writer.write(*chosen[i], writers[w].returns, writers[w].controls);
        }
    };
    const auto handOn = [&document](PieceWriter& w) {
        w.lines.passOn();
        document.returnItems.insert(document.returnItems.end(), w.returns.begin(), w.returns.end());
        w.returns.clear();
        document.replacedControls.insert(document.replacedControls.end(), w.controls.begin(),
                                         w.controls.end());
        w.controls.clear();
    };
    Lines& lines = writers.front().lines;
    lines.line("<?xml version=\"1.0\" encoding=\"windows-1250\" ?>");
    lines.line("<MoneyData description=\"Money S3 KASA - prodejky\" ExpZkratka=\"#P\" ExpDate=\"" +
               dateText(header.transferDate) + "\" ExpTime=\"" +
               escapeText(TimeToStr(header.transferTime, formats)) + "\">");
    lines.open("SeznamProdejka");
    // The first piece, written here alone, tells how many receipts make one.
    std::size_t next = 0;
    while (next < chosen.size() && (next == 0 || !lines.full())) {
        writeRange(0, next, next + 1);
        ++next;
    }
    const std::size_t perPiece = std::max<std::size_t>(next, 1);
    handOn(writers.front());
    const std::size_t most = std::clamp<std::size_t>(usableProcessors(), 2, kWriterThreads);
    while (next < chosen.size()) {
        std::vector<std::size_t> from;  // writer w: [from[w], from[w + 1])
        for (std::size_t at = next; from.size() < most && at < chosen.size(); at += perPiece) {
            from.push_back(at);
        }
        from.push_back(std::min(from.back() + perPiece, chosen.size()));
        while (writers.size() + 1 < from.size()) {
            writers.emplace_back(rows, header, sink, pieceBytes);
        }
        std::vector<std::future<void>> built;
        for (std::size_t w = 1; w + 1 < from.size(); ++w) {
            built.push_back(std::async(std::launch::async, writeRange, w, from[w], from[w + 1]));
        }
        writeRange(0, from[0], from[1]);
        handOn(writers.front());
        for (std::size_t w = 1; w + 1 < from.size(); ++w) {
            built[w - 1].get();
            handOn(writers[w]);
        }
        next = from.back();
    }
    lines.close("SeznamProdejka");
    lines.close("MoneyData");
    lines.passOn();
    return document;
}

SalesXmlDocument BuildSalesXml(const transfer::ShopToCentralTables& tables,
                               const DuplicateList& duplicates, const SalesXmlHeader& header,
                               const RegionalFormats& formats) {
    SalesXmlDocument document;
    SalesXmlSummary summary =
        StreamSalesXml(tables, duplicates, header, formats,
                       [&document](std::string_view piece) { document.bytes += piece; });
    document.receiptCount = summary.receiptCount;
    document.returnItems = std::move(summary.returnItems);
    document.replacedControls = std::move(summary.replacedControls);
    return document;
}

std::vector<std::string> ReturnGoodsNotice(const std::vector<std::string>& returnItems) {
    std::vector<std::string> notice = {
        "",
        "INFORMACE: některé prodejky v tomto přenosu obsahují položky typu \"Vratka\" (položka, "
        "která vrací zboží zpátky na sklad) - součástí vratky je i pořizovací cena, kterou však "
        "není možné z prodejny importovat. Po dokončení přenosu bude proto nutné u těchto "
        "položek doplnit pořizovací cenu v Money manuálně podle skutečnosti.",
        "", "Seznam importovaných dokladů, které obsahují vratku:", ""};
    notice.insert(notice.end(), returnItems.begin(), returnItems.end());
    return notice;
}

std::string ReplacedControlsEntry(const std::vector<std::string>& replacedControls) {
    // A hostile file may hold such a character in every text: the log names
    // the first ones.
    constexpr std::size_t kNamed = 50;
    std::string entry =
        "UPOZORNĚNÍ: některé texty přenosového souboru obsahují řídicí znaky, které nelze zapsat "
        "do XML dokumentu - v dokumentu pro Money jsou nahrazeny znakem \"?\":";
    for (std::size_t i = 0; i < replacedControls.size() && i < kNamed; ++i) {
        entry += "\r" + replacedControls[i];
    }
    if (replacedControls.size() > kNamed) {
        entry += "\r... a další (celkem " + std::to_string(replacedControls.size()) + ")";
    }
    return entry;
}

int WriteSalesXml(const fs::path& folder, const transfer::ShopToCentralTables& tables,
                  const DuplicateList& duplicates, const SalesXmlHeader& header,
                  const RegionalFormats& formats, Reporter& reporter) {
    const fs::path file = folder / kSalesXmlFileName;
    while (FileNames::removeIgnoreCase(file)) {
    }
    if (FileNames::findExistingPath(file)) {
        reporter.ReportError("Nelze vytvořit/přepsat výstupní soubor " + file.string(),
                             MessageBoxType::Warning);
        return -1;
    }
    SalesXmlSummary document;
    {
        // The file is written on a thread of its own while the next piece is built.
        BackgroundFileWriter out(file);
        try {
            document = StreamSalesXml(tables, duplicates, header, formats,
                                      [&out](std::string_view piece) { out.write(piece); });
        } catch (...) {
            // No half a document for the import run to find.
            out.finish();
            std::error_code ignored;
            fs::remove(file, ignored);
            throw;
        }
        if (!out.finish()) {
            std::error_code ignored;
            fs::remove(file, ignored);
            reporter.ReportError("Nelze uložit výstupní soubor " + file.string(),
                                 MessageBoxType::Warning);
            return -1;
        }
    }
    if (!document.replacedControls.empty()) {
        reporter.WriteLog(ReplacedControlsEntry(document.replacedControls));
    }
    if (!document.returnItems.empty()) {
        ShowImportNotice(reporter, ReturnGoodsNotice(document.returnItems));
    }
    return 0;
}

}  // namespace velorin::central
