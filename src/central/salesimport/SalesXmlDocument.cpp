/*
 * Writes the receipts of a shop file as the windows-1250 XML document for the accounting system's
 * import. `StreamSalesXml` walks the document list, skips what is no receipt or is a duplicate,
 * and has a `ReceiptWriter` write each remaining one, with its items, partners and stores looked
 * up through `ReceiptRows`. The output passes from `Writer`, which formats the fields, into the
 * buffer of `Lines`, which goes to a sink after whole receipts. `WriteSalesXml` makes the sink a
 * file and `BuildSalesXml` a string. Return items and texts that lost control characters are
 * collected on the way and reported once the file is saved.
 */
#include "central/salesimport/SalesXmlDocument.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "central/ImportNotices.h"
#include "common/platform/FileNames.h"
#include "common/table/FieldNumbers.h"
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
    // Each input character is looked at once and the output is never scanned again, so the
    // ampersand of an entity just written is not escaped a second time.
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

// For text placed inside a line that is built by hand, such as the export time in the root
// element, whose form depends on the regional formats. Element values are escaped by
// `Lines::textElement`.
std::string escapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

std::string dateText(double dateNumber) {
    // An empty date is day 0, 30 December 1899.
    const CalendarDate d = DateNumbers::toDate(DateNumbers::datePart(dateNumber));
    // Ten characters and the closing NUL fit a four-digit year; `snprintf` is bounded by the
    // buffer size in any case.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buffer;
}

// XML 1.0 carries no control character but tab, line feed and carriage
// return, not even escaped: a NUL byte in a text would make the whole
// document unreadable. Each one in `out` from `from` on becomes "?", as a
// character without a windows-1250 form does. Returns how many there were.
std::size_t replaceControlCharacters(std::string& out, std::size_t from) {
    // Eight bytes at a time while none is below 0x20 (tab, line feed and
    // carriage return stop the run too and are looked at one by one).
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    // Fewer than eight bytes at the end are left to the loop below, so the copy never reads past
    // the string.
    while (from + 8 <= out.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, out.data() + from, 8);
        // Subtracting 0x20 from each byte sets its top bit when the byte was smaller, and `~word`
        // rules out bytes whose top bit was set already. A line feed, 0x0A, gives 0xEA and stops
        // the run; the letter byte 0xE1 gives 0xC1 but is masked out. A borrow into a neighbouring
        // byte only arises when a smaller byte is present, so it causes no false stop.
        if (((word - 0x20 * kOnes) & ~word & 0x80 * kOnes) != 0) {
            break;
        }
        from += 8;
    }
    std::size_t replaced = 0;
    // Starts at the first block that held a low byte and goes on to the end one byte at a time.
    // Replacing in place keeps the length, so positions in `out` stay valid.
    for (std::size_t i = from; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
            out[i] = '?';
            ++replaced;
        }
    }
    return replaced;
}

// The document's lines, each value converted to windows-1250 as it is
// appended (tags are ASCII), handed on a piece at a time: a document of ten
// thousand receipts has about two million lines and 40 MB, which never need
// to be in memory at once.
class Lines {
  public:
    Lines(const SalesXmlSink& sink, std::size_t pieceBytes) : sink_(sink), pieceBytes_(pieceBytes) {
        // The spare quarter makes room for the receipt that carries the buffer past `pieceBytes`,
        // as the size is only tested between receipts. A larger receipt just makes the string
        // grow.
        out_.reserve(pieceBytes + pieceBytes / 4);
    }

    bool full() const { return out_.size() >= pieceBytes_; }
    // The sink gets a view of the buffer, which is cleared right after the call, so it has to use
    // or copy the bytes before it returns. Clearing keeps the capacity for the next piece. An
    // empty buffer makes no call.
    void passOn() {
        if (!out_.empty()) {
            sink_(out_);
            out_.clear();
        }
    }

    // Takes finished markup: nothing is escaped and no control character is replaced here, so a
    // caller has to escape a value it puts into the line.
    void line(std::string_view text) {
        appendWin1250(out_, text);
        out_ += "\r\n";
    }
    void open(std::string_view tag) { tagLine("<", tag); }
    void close(std::string_view tag) { tagLine("</", tag); }
    // Both return how many control characters the value lost.
    std::size_t element(std::string_view tag, std::string_view value) {
        startTag(tag);
        // Remembers where the value begins, so that the replacement looks at this value alone and
        // its count belongs to this field.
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
        // Copies the runs between special characters in one go. For "A&B" the run "A" is
        // converted, the ampersand is escaped, and the last "B" is converted after the loop.
        // Cutting at these ASCII characters never splits a multi-byte UTF-8 character.
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (const char c = value[i]; c == '&' || c == '<' || c == '>') {
                appendWin1250(out_, value.substr(from, i - from));
                appendEscaped(out_, value.substr(i, 1));
                from = i + 1;
            }
        }
        // The rest after the last special character, which is the whole value when there was none.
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
    // Unlike `tagLine` this adds no line break: the value follows directly, since a break here
    // would become part of it. `endTag` ends the line.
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

    // A reference, not a copy: the sink has to outlive this object.
    const SalesXmlSink& sink_;
    const std::size_t pieceBytes_;
    std::string out_;
};

// A free function, so that its address can be given to `FieldNumbers` as the lookup to use.
std::size_t fieldIndexOf(const MemTable& table, const char* name) {
    return table.fieldIndex(name);
}

// One record's fields written in the value formats of the document.
class Writer {
  public:
    explicit Writer(Lines& lines) : lines_(lines) {}

    // The receipt being written and where the texts that lost control
    // characters are noted.
    void startReceipt(std::string doklad, std::vector<std::string>* notes) {
        // The number is kept for the notes made while this receipt is written. `notes` is kept as
        // a pointer, so the vector has to live until the next receipt starts or the writer is
        // done.
        doklad_ = std::move(doklad);
        replaceControlCharacters(doklad_, 0);  // the log takes none either
        notes_ = notes;
    }

    // For texts that may hold any character: the value is escaped, and a loss of control
    // characters is noted under the field's name.
    void text(const char* tag, const Record& r, const char* field) {
        noteReplaced(lines_.textElement(tag, textOf(r, field)), r, field);
    }
    void guid(const char* tag, const Record& r, const char* field) {
        noteReplaced(lines_.element(tag, textOf(r, field)), r, field);
    }
    // A GUID that replaces the one of the record's field.
    void guid(const char* tag, std::string_view text, const Record& r, const char* field) {
        noteReplaced(lines_.element(tag, text), r, field);
    }
    // Numbers, dates and flags are formatted here from typed values, so they need neither escaping
    // nor a note.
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

    // Fields read for the writer's own decisions, found as those it writes.
    std::string stringOf(const Record& r, const char* field) { return r.asString(at(r, field)); }
    std::int32_t integerOf(const Record& r, const char* field) { return r.asInteger(at(r, field)); }
    bool booleanOf(const Record& r, const char* field) { return r.asBoolean(at(r, field)); }
    double floatOf(const Record& r, const char* field) { return r.asFloat(at(r, field)); }

  private:
    void noteReplaced(std::size_t replaced, const Record& r, const char* field) {
        // One note per field, however many characters it lost: a text with three of them gives one
        // line. Nothing is noted before `startReceipt` has supplied a list.
        if (replaced > 0 && notes_ != nullptr) {
            notes_->push_back("[•] doklad " + doklad_ + " pole " + field + " (" + r.table().name() +
                              ")");
        }
    }
    std::size_t at(const Record& r, const char* field) { return fields_(r.table(), field); }
    // A text field as it is stored; another field in its text form.
    std::string_view textOf(const Record& r, const char* field) {
        // The result is a view, either of the record's own text or of `formatted_`. The next call
        // for a field that is not a text overwrites `formatted_`, so the view has to be written
        // out before that.
        const std::size_t index = at(r, field);
        const FieldType type = r.table().fieldDef(index).type;
        if (type == FieldType::String || type == FieldType::Memo) {
            return r.text(index);
        }
        formatted_ = r.asString(index);
        return formatted_;
    }

    // Shared with the code that writes the tags around the fields, so that both add to one buffer
    // in the order of the calls.
    Lines& lines_;
    // Where the writer's fields are in each table's rows, looked up once a name.
    FieldNumbers<const MemTable, std::size_t> fields_{&fieldIndexOf};
    std::string formatted_;
    std::string doklad_;
    std::vector<std::string>* notes_ = nullptr;
};

// The rows a receipt refers to: its items and partners read from their files
// where the file's indexes put them, its stores from the table held whole.
class ReceiptRows {
  public:
    explicit ReceiptRows(const ShopFileTables& tables)
        : tables_(tables),
          items_(tables.itemRecords()),
          partners_(tables.partnerRecords()),
          stores_(tables.stores().records()) {
        // Maps the store ID to its position in `stores_`. `emplace` keeps the first row when an ID
        // occurs twice. The vector does not change afterwards, so the pointers `store` hands out
        // stay valid as long as this object.
        for (std::size_t i = 0; i < stores_.size(); ++i) {
            storeRow_.emplace(stores_[i].asInteger("IDSkladu"), i);
        }
    }

    // The partner row of this GUID, valid until the next call; none for an
    // empty GUID or one the file does not hold.
    std::optional<Record> partner(const std::string& guid) {
        if (guid.empty()) {
            return std::nullopt;
        }
        // The index gives the row's position in the partner file, so only that one row is read.
        // The shared cursor is moved by it, which is why the method is not const.
        const auto at = tables_.partner(guid);
        if (!at) {
            return std::nullopt;
        }
        return partners_.read(*at);
    }

    // Returns null for an ID the store table does not hold; the item is then written without its
    // store.
    const Record* store(std::int32_t id) const {
        const auto found = storeRow_.find(id);
        return found == storeRow_.end() ? nullptr : &stores_[found->second];
    }

    // Calls `each` with the items of document `id`: its first item row and
    // the rows that follow it while they belong to the same document.
    template <typename Each>
    void items(std::int32_t id, Each&& each) {
        // A document without items has no first row, and `each` is not called at all.
        const auto first = tables_.firstItem(id);
        if (!first) {
            return;
        }
        // Depends on the items of a document lying next to each other. With rows of documents 7, 7
        // and 8, `items(7)` starts at the first row, calls `each` twice and stops when it reads
        // the 8. At the end of the file `next` fails and the loop is left before `current` is read
        // again.
        for (Record item = items_.read(*first); item.asInteger(documentField(item)) == id;
             item = items_.current()) {
            each(item);
            if (!items_.next()) {
                break;
            }
        }
    }

    // The central's GUID of the item's stock card, once the identities are in.
    const std::string* cardGuid(std::int32_t card) const {
        // Null when the central has given no GUID for the card; the item's own GUID is then
        // written.
        const auto found = tables_.cardGuids().find(card);
        return found == tables_.cardGuids().end() ? nullptr : &found->second;
    }

  private:
    std::size_t documentField(const Record& item) {
        // Looked up at the first item and kept, since all items come from the same table and the
        // test runs for each row.
        if (!documentField_) {
            documentField_ = item.table().fieldIndex("IDDokl");
        }
        return *documentField_;
    }

    const ShopFileTables& tables_;
    std::optional<std::size_t> documentField_;
    TableCursor items_;
    TableCursor partners_;
    std::vector<Record> stores_;
    std::unordered_map<std::int32_t, std::size_t> storeRow_;
};

// The fields of the further VAT rates 3 to 6, in their order.
using FurtherRateFields = std::array<const char*, 4>;
// These arrays run in parallel: position n of each belongs to the same further rate. An entry
// added or moved in one has to be added or moved in all of them.
constexpr FurtherRateFields kFurtherRates = {"SazbaDPH3", "SazbaDPH4", "SazbaDPH5", "SazbaDPH6"};
constexpr FurtherRateFields kFurtherBases = {"Zaklad3", "Zaklad4", "Zaklad5", "Zaklad6"};
constexpr FurtherRateFields kFurtherVat = {"DPH3", "DPH4", "DPH5", "DPH6"};
constexpr FurtherRateFields kFurtherForeignBases = {"ValutyZak3", "ValutyZak4", "ValutyZak5",
                                                    "ValutyZak6"};
constexpr FurtherRateFields kFurtherForeignVat = {"ValutyDPH3", "ValutyDPH4", "ValutyDPH5",
                                                  "ValutyDPH6"};

class ReceiptWriter {
  public:
    ReceiptWriter(ReceiptRows& rows, const SalesXmlHeader& header, Lines& lines)
        : header_(header), rows_(rows), w_(lines) {}

    void write(const Record& d, std::vector<std::string>& returnItems,
               std::vector<std::string>& replacedControls) {
        // Has to come before any field is written, as the notes of those fields take the receipt's
        // number from here.
        w_.startReceipt(w_.stringOf(d, "Doklad"), &replacedControls);
        Lines& l = w_.lines();
        l.open("Prodejka");
        w_.text("CisloDokla", d, "Doklad");
        w_.date("Datum", d, "Datum");
        // The same summary is written again below from the foreign currency columns, so the column
        // names are passed in.
        vatSummary(d, "Zaklad0", "Zaklad1", "Zaklad2", "DPH1", "DPH2", kFurtherBases, kFurtherVat);
        w_.amount("Celkem", d, "Celkem");
        w_.text("DRada", d, "DRada");
        // These three codes come from the shop's card and are the same for each receipt of the
        // file.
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
        // The foreign currency block depends on the currency code alone: without one the whole
        // block is left out, with one all its amounts are written, zeros included. Its total comes
        // from `ValutKUhr`.
        if (!w_.stringOf(d, "Mena").empty()) {
            l.open("Valuty");
            l.open("Mena");
            w_.text("Kod", d, "Mena");
            w_.integer("Mnozstvi", d, "PocetJedn");
            w_.amount("Kurs", d, "Kurs");
            l.close("Mena");
            vatSummary(d, "ValutyZak0", "ValutyZak1", "ValutyZak2", "ValutyDPH1", "ValutyDPH2",
                       kFurtherForeignBases, kFurtherForeignVat);
            w_.amount("Celkem", d, "ValutKUhr");
            l.close("Valuty");
        }
        w_.boolean("KPFromOdb", d, "KPFromOdb");
        // The customer's partner row is read and used up before the recipient's is fetched,
        // because both go through one cursor.
        customer(d);
        finalRecipient(d);
        items(d, returnItems);
        l.close("Prodejka");
    }

  private:
    void optionalCode(const char* tag, const std::string& code) {
        // An empty code leaves the element out altogether instead of writing an empty one.
        // Replaced control characters are not noted here, as the notes are about texts of the
        // transfer file.
        if (!code.empty()) {
            w_.lines().textElement(tag, code);
        }
    }

    // `SouhrnDPH` with the further rates 3..6 that are not 0.
    void vatSummary(const Record& d, const char* zaklad0, const char* zaklad5, const char* zaklad22,
                    const char* dph5, const char* dph22, const FurtherRateFields& zaklad,
                    const FurtherRateFields& dph) {
        Lines& l = w_.lines();
        // The element names and the column names differ: `Zaklad5` and `DPH5` are filled from the
        // columns numbered 1, `Zaklad22` and `DPH22` from those numbered 2.
        l.open("SouhrnDPH");
        w_.amount("Zaklad0", d, zaklad0);
        w_.amount("Zaklad5", d, zaklad5);
        w_.amount("Zaklad22", d, zaklad22);
        w_.amount("DPH5", d, dph5);
        w_.amount("DPH22", d, dph22);
        bool anyRate = false;
        for (std::size_t n = 0; n < kFurtherRates.size(); ++n) {
            // The rate decides, even when a base or tax amount is stored beside a zero rate. With
            // `SazbaDPH3` at 0 and `SazbaDPH4` at 12, one entry is written, with rate 12 and the
            // columns numbered 4. The foreign currency summary reads the same rate columns.
            if (w_.floatOf(d, kFurtherRates[n]) == 0) {
                continue;
            }
            // The list element is opened at the first rate found, so a receipt without further
            // rates gets no empty list.
            if (!anyRate) {
                l.open("SeznamDalsiSazby");
                anyRate = true;
            }
            l.open("DalsiSazba");
            w_.amount("Sazba", d, kFurtherRates[n]);
            w_.amount("Zaklad", d, zaklad[n]);
            w_.amount("DPH", d, dph[n]);
            l.close("DalsiSazba");
        }
        if (anyRate) {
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
        // The address and its country code may come from different rows: the receipt holds
        // addresses but their codes stand in the partner row.
        if (codeRow != nullptr) {
            w_.text("KodStatu", *codeRow, kodStatu);
        }
        l.close(tag);
    }

    void customer(const Record& d) {
        Lines& l = w_.lines();
        const std::optional<Record> row = rows_.partner(w_.stringOf(d, "OBGUID"));
        // Points into `row`, which has to stay in scope for as long as `p` is used.
        const Record* p = row ? &*row : nullptr;
        l.open("DodOdb");
        // The GUID, names and addresses stored on the receipt are written even when the partner is
        // unknown. They are the data the sale was made with.
        w_.guid("GUID", d, "OBGUID");
        w_.text("ObchNazev", d, "OBNazev");
        address("ObchAdresa", d, "OBUlice", "OBMisto", "OBPsc", "OBStat", p, "ObKodStatu");
        w_.text("FaktNazev", d, "FANazev");
        address("FaktAdresa", d, "FAUlice", "FAMisto", "FAPsc", "FAStat", p, "FaKodStatu");
        w_.text("ICO", d, "OBICO");
        w_.text("DIC", d, "OBDIC");
        // Only the partner row holds the name, address and contact details that follow, so without
        // a row these elements are missing rather than empty.
        if (p != nullptr) {
            w_.text("Nazev", *p, "Nazev");
            address("Adresa", *p, "Ulice", "Misto", "PSC", "Stat", p, "KodStatu");
            contact(*p);
        }
        l.close("DodOdb");
    }

    void finalRecipient(const Record& d) {
        Lines& l = w_.lines();
        // Built like the customer, but the receipt itself stores just one name and address for the
        // recipient. The business and billing addresses and both tax numbers are taken from the
        // partner row.
        const std::optional<Record> row = rows_.partner(w_.stringOf(d, "KPGUID"));
        const Record* p = row ? &*row : nullptr;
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

    // Shared by the customer and the recipient, so a change here alters both elements.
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

    void items(const Record& d, std::vector<std::string>& returnItems) {
        // Items are tied to the receipt by its `ID` field, not by the document number.
        rows_.items(w_.integerOf(d, "ID"),
                    [&](const Record& item) { item_(d, item, returnItems); });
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
        // A returned item is written with a cost price of 0, since the shop file brings none that
        // could be imported. It is also listed by receipt and name for the notice that asks the
        // user to fill the price in.
        if (w_.booleanOf(item, "Vratka")) {
            l.element("Vratka", "1");
            l.line("<PorizCena>0</PorizCena>");
            returnItems.push_back("[•] doklad " + w_.stringOf(d, "Doklad") + " položka \"" +
                                  w_.stringOf(item, "Nazev") + "\"");
        } else {
            l.element("Vratka", "0");
        }
        l.line("<CenaPoSleve>1</CenaPoSleve>");
        // The pointer refers to the table of stores held in memory, so it is not disturbed by the
        // item cursor. The store's GUID is the one in the tables when the document is written, so
        // identities have to be filled in earlier.
        if (const Record* store = rows_.store(w_.integerOf(item, "IDSkladu"))) {
            const Record& s = *store;
            l.open("Sklad");
            w_.text("Nazev", s, "Nazev");
            w_.guid("GUID", s, "GUID");
            l.close("Sklad");
        }
        l.open("KmKarta");
        // The stock card's description is filled from the item's name, the same field that names
        // the item above.
        w_.text("Popis", item, "Nazev");
        w_.text("Zkrat", item, "Zkratka");
        w_.text("MJ", item, "MJ");
        w_.text("UzivCode", item, "PLU");
        // The central's GUID takes precedence over the one in the file. The field name is still
        // passed on, so a note about the value names the item's field.
        if (const std::string* card = rows_.cardGuid(w_.integerOf(item, "IDKarty"))) {
            w_.guid("GUID", *card, item, "GUID");
        } else {
            w_.guid("GUID", item, "GUID");
        }
        w_.text("Katalog", item, "Katalog");
        w_.text("BarCode", item, "BarCode");
        l.close("KmKarta");
        l.close("Polozka");
    }

    const SalesXmlHeader& header_;
    ReceiptRows& rows_;
    Writer w_;
};

}  // namespace

SalesXmlSummary StreamSalesXml(const ShopFileTables& tables, const DuplicateList& duplicates,
                               const SalesXmlHeader& header, const RegionalFormats& formats,
                               const SalesXmlSink& sink, std::size_t pieceBytes) {
    SalesXmlSummary document;
    Lines lines(sink, pieceBytes);
    lines.line("<?xml version=\"1.0\" encoding=\"windows-1250\" ?>");
    // Date and time stand in attributes, so they are put together by hand: the date holds digits
    // and hyphens only, the time goes through the escaping.
    lines.line("<MoneyData description=\"Money S3 KASA - prodejky\" ExpZkratka=\"#P\" ExpDate=\"" +
               dateText(header.transferDate) + "\" ExpTime=\"" +
               escapeText(TimeToStr(header.transferTime, formats)) + "\">");
    lines.open("SeznamProdejka");
    // Without documents no cursor is opened on the tables; the result is still a complete document
    // with an empty list.
    if (!tables.documents().empty()) {
        ReceiptRows rows(tables);
        ReceiptWriter writer(rows, header, lines);
        TableCursor records = tables.documentRecords();
        for (const ShopDocument& d : tables.documents()) {
            // Duplicates are left out whichever table they were found in. Documents that are no
            // receipts, the cash documents among them, are not part of this XML.
            if (!d.receipt() || duplicates.contains(d.doklad)) {
                continue;
            }
            // The notes of all receipts go into the same two lists of the summary, in the order of
            // the document list.
            writer.write(records.read(d.at), document.returnItems, document.replacedControls);
            ++document.receiptCount;
            // Tested after whole receipts only, so a piece ends with a complete receipt and may be
            // larger than `pieceBytes`. At most one receipt is buffered beyond the limit.
            if (lines.full()) {
                lines.passOn();
            }
        }
    }
    lines.close("SeznamProdejka");
    lines.close("MoneyData");
    // Hands on what is left, the closing tags at the least. Without this call the end of the
    // document would be lost.
    lines.passOn();
    return document;
}

SalesXmlDocument BuildSalesXml(const ShopFileTables& tables, const DuplicateList& duplicates,
                               const SalesXmlHeader& header, const RegionalFormats& formats) {
    SalesXmlDocument document;
    // Runs the same streaming code and joins its pieces, so the bytes equal those written to a
    // file. The whole document is held in memory here.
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
    // The lines arrive finished from the receipt writer, one for each returned item, so a receipt
    // with two returns is listed twice.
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
    // Entries are joined with a carriage return as the line break inside one log entry. With 60
    // notes the first 50 are named and the closing line gives the total of 60; with exactly 50
    // there is no closing line.
    for (std::size_t i = 0; i < replacedControls.size() && i < kNamed; ++i) {
        entry += "\r" + replacedControls[i];
    }
    if (replacedControls.size() > kNamed) {
        entry += "\r... a další (celkem " + std::to_string(replacedControls.size()) + ")";
    }
    return entry;
}

Outcome WriteSalesXml(const fs::path& folder, const ShopFileTables& tables,
                      const DuplicateList& duplicates, const SalesXmlHeader& header,
                      const RegionalFormats& formats, Reporter& reporter) {
    const fs::path file = folder / kSalesXmlFileName;
    // Repeats until nothing more is removed: where file names are case-sensitive, several
    // spellings of the name can exist side by side.
    while (FileNames::removeIgnoreCase(file)) {
    }
    // A file still found now could not be deleted. Stopping here keeps the import from reading an
    // old document in place of the new one.
    if (FileNames::findExistingPath(file)) {
        reporter.ReportError("Nelze vytvořit/přepsat výstupní soubor " + file.string(),
                             MessageBoxType::Warning);
        return Outcome::Failed;
    }
    // No half a document for the import run to find.
    const auto fail = [&file, &reporter](const std::string& message) {
        // An error while deleting is ignored, so that the message about the real cause is the one
        // reported.
        std::error_code ignored;
        fs::remove(file, ignored);
        reporter.ReportError(message, MessageBoxType::Warning);
        return Outcome::Failed;
    };
    SalesXmlSummary document;
    {
        // A file that cannot be opened is not tested here: the writes then have no effect and the
        // stream's state is checked once after closing.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        try {
            // The summary is assigned only when the whole document went through. A table that
            // fails while being read throws and leads to the handler below.
            document =
                StreamSalesXml(tables, duplicates, header, formats, [&out](std::string_view piece) {
                    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
                });
        } catch (const std::exception& error) {
            // Closed before `fail` deletes the file, since some platforms refuse to remove a file
            // that is still open.
            out.close();
            return fail(error.what());
        }
        // Closing flushes the last buffered bytes, so a full disk may show only now. The stream
        // keeps its error state, so the test below covers this flush and each earlier write.
        out.close();
        if (!out) {
            return fail("Nelze uložit výstupní soubor " + file.string());
        }
    }
    // Both messages wait until the file is saved, so a failed write does not announce returns or
    // replaced characters of a document that no longer exists.
    if (!document.replacedControls.empty()) {
        reporter.WriteLog(ReplacedControlsEntry(document.replacedControls));
    }
    if (!document.returnItems.empty()) {
        ShowImportNotice(reporter, ReturnGoodsNotice(document.returnItems));
    }
    return Outcome::Done;
}

}  // namespace velorin::central
