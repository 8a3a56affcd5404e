/*
 * Books the differences between the shop's and the central's quantities as transfer receipts and
 * issues. QuantityChanges::add() puts each change into one of two temporary files by its sign;
 * WriteReconciliationDocuments() reads them back, receipts first, and hands them in groups to
 * DocumentWriter. For each group the writer posts a header, then for each line the deliveries and
 * movements, then the document line. Adding has to be finished before reading starts, because both
 * use the position of the same file. The tables are opened by the first document and committed by
 * finish(), so a run without changes does not open them.
 */
#include "shop/import/ReconciliationDocuments.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/text/DateNumbers.h"
#include "shop/import/Quantities.h"

namespace velorin::shop {

namespace {

using money::Variant;

enum class Kind { Receipt, Issue };

// One document line (`mtSkPolTemp`).
struct Line {
    int store;  // CSkladu
    int card;   // CKmenKarty
    std::string name;
    std::string unit;
    double quantity;  // PocetMJ, always positive, four decimals
    double vat;       // DPH
    double central;   // PuvZas, the central's quantity
    int decimals;     // SizeDecima

    // The shop's quantity before the import: where the first movement of
    // the line starts.
    double shopBefore(bool receipt) const {
        // With a central quantity of 12 and a line quantity of 5, a receipt starts at 7 and an
        // issue at 17; both end at 12.
        return RoundedQuantity(receipt ? central - quantity : central + quantity);
    }
};

// The codes and texts that differ between the two kinds. textsOf() fills them by position, so the
// order of the fields must match its initializers.
struct KindTexts {
    const char* headerType;
    const char* description;
    const char* lineType;
    const char* priceOrder;
    const char* documentType;
    const char* movementType;
};

const KindTexts& textsOf(Kind kind) {
    static const KindTexts receipt{"S", "Přenosová off-line příjemka", "J", "G", "S", "PJ"};
    static const KindTexts issue{"V", "Přenosová off-line výdejka", "D", "Z", "V", "VJ"};
    return kind == Kind::Receipt ? receipt : issue;
}

// The header values that deliveries, movements and document lines repeat, gathered once per
// document.
struct Header {
    int number = 0;
    std::string numberText;
    Variant date;
};

// Writes any number of documents of both kinds through one set of open tables. Call write() for
// each document and finish() once after the last; without finish() the batches stay uncommitted.
class DocumentWriter {
  public:
    DocumentWriter(const StockImportOptions& options, ImportSession& session, Variant date)
        : options_(options), session_(session), date_(std::move(date)) {}

    void write(Kind kind, const std::vector<Line>& lines) {
        const KindTexts& texts = textsOf(kind);
        openTables();
        money::TBFTable& documents = session_[kTable1];
        Header header;
        header.number = 1;
        // The index on CDokladu makes the last record the one with the highest number: after 41
        // comes 42. An empty table starts at 1.
        if (documents.RecordCount() > 0 && documents.Last() == money::kStatusOk)
            header.number = documents.Value("CDokladu").toInt() + 1;
        header.numberText = DocumentNumberText(header.number);
        header.date = date_;
        documents.Append();
        session_.set(kTable1, "CDokladu", header.number);
        session_.set(kTable1, "CisloDokla", header.numberText);
        session_.set(kTable1, "Typ", texts.headerType);
        session_.set(kTable1, "Datum ", header.date);
        session_.set(kTable1, "SpusobZdph", "M");
        session_.set(kTable1, "SpusobZclk", "M");
        session_.set(kTable1, "DSkamaPohy", "S");
        session_.set(kTable1, "PopisX", texts.description);
        session_.set(kTable1, "DatSkPoh", header.date);
        session_.set(kTable1, "DatPor", header.date);
        session_.post(kTable1);
        // The conditional yields a reference to one of the two counters, so the increment changes
        // the session's own count.
        ++(kind == Kind::Receipt ? session_.counts().receipts : session_.counts().issues);
        session_.counts().lines += static_cast<int>(lines.size());

        // Line numbers start at 1 in each document. Movements and the document line store the same
        // n, which ties them together.
        int n = 0;
        for (const Line& line : lines) {
            ++n;
            if (kind == Kind::Receipt) {
                // No index is passed because openTables() has set the one needed. The lower bound
                // of 0 skips the special number -1: if that is the only delivery, the new one gets
                // 1; if the highest is 7, it gets 8.
                const int delivery =
                    std::max(0, highest(kTable4, nullptr, line, "CKmk", "CDodavky")) + 1;
                session_[kTable4].Append();
                session_.set(kTable4, "CSkladu", line.store);
                session_.set(kTable4, "CKmk", line.card);
                session_.set(kTable4, "CDodavky", delivery);
                session_.set(kTable4, "Cis.Dokl", header.numberText);
                session_.set(kTable4, "DatNakupu", header.date);
                session_.set(kTable4, "PocetNakMJ", line.quantity);
                // Nothing has been drawn yet, so the stock left equals the quantity bought.
                session_.set(kTable4, "Zasoba", line.quantity);
                session_.post(kTable4);
                movement(kind, header, line, n, delivery, line.quantity, line.shopBefore(true));
            } else {
                // Each movement of the issue continues from the one before.
                double stock = line.shopBefore(false);
                double remaining = line.quantity;
                // One movement is written per delivery drawn from. Issuing 5 down to a central
                // quantity of 12, with deliveries holding 3 and 4, gives movements of 3 (17 to 14)
                // and 2 (14 to 12), and the second delivery keeps 2.
                while (remaining > 0) {
                    const double before = remaining;
                    const int delivery = draw(line, remaining);
                    // draw() lowers `remaining`, so the difference from its earlier value is what
                    // this delivery gave.
                    stock = movement(kind, header, line, n, delivery,
                                     RoundedQuantity(before - remaining), stock);
                }
            }
            // Written once for the whole quantity, however many movements the issue needed.
            documentLine(kind, header, line, n);
        }
    }

    // Commits what the documents wrote and closes the tables.
    void finish() {
        // Without a written document there is no batch to commit.
        if (!opened_)
            return;
        for (std::size_t slot : {kTable1, kTable2, kTable3, kTable4}) session_.commit(slot);
        session_.closeAll();
        opened_ = false;
    }

  private:
    // The four tables stay open from the first document to the last, their
    // writes in one transaction each (the snapshot makes the import all or
    // nothing, so a failure or a kill in between loses nothing that counts).
    void openTables() {
        // Later documents reuse the open tables; the batches begun below may be started only once.
        if (opened_)
            return;
        session_.closeAll();
        session_.open(kTable1, options_.yearFolder, "SKSEZDOK");
        session_.setIndex(kTable1, "CDokladu");
        session_.open(kTable2, options_.yearFolder, "SKSEZPOL");
        // No index is set here, because movement() needs two different ones and highest() sets the
        // right one before each lookup.
        session_.open(kTable3, options_.yearFolder, "SKSEZPOH");
        session_.open(kTable4, options_.agendaFolder, "SKSEZDOD");
        session_.setIndex(kTable4, "CSkladu+CKmk+CDodavky");
        for (std::size_t slot : {kTable1, kTable2, kTable3, kTable4}) session_.beginBatch(slot);
        opened_ = true;
    }

    // The largest `numberField` of the store and card on the object (with
    // `index` set first when given); 0 when there is none.
    int highest(std::size_t slot, const char* index, const Line& line, const char* cardField,
                const char* numberField) {
        if (index)
            session_.setIndex(slot, index);
        money::TBFTable& table = session_[slot];
        int result = 0;
        if (table.SeekKeys({Variant(line.store), Variant(line.card)}) == money::kStatusFound) {
            do {
                // The index keeps the records of one store and card together, so the first foreign
                // record ends the search.
                if (table.Value("CSkladu").toInt() != line.store ||
                    table.Value(cardField).toInt() != line.card)
                    break;
                // Overwritten by each record. The number is the last part of the index, so the
                // last match holds the largest: 1, 2, 5 gives 5.
                result = table.Value(numberField).toInt();
            } while (table.Next() == money::kStatusOk);
        }
        return result;
    }

    // Writes one movement of `quantity` from the shop's quantity `before`;
    // returns the quantity after it.
    double movement(Kind kind, const Header& header, const Line& line, int n, int delivery,
                    double quantity, double before) {
        const double after =
            RoundedQuantity(kind == Kind::Receipt ? before + quantity : before - quantity);
        // Both numbers are looked up before Append, because each lookup changes the index and
        // moves the record position. Earlier movements of the same line are already posted and
        // therefore counted.
        const int number = highest(kTable3, "CSkladu+CKmK+CPohybu", line, "CKmK", "CPohybu") + 1;
        const int order = highest(kTable3, "CSkladu+CKmK+Poradi", line, "CKmK", "Poradi") + 1;
        session_[kTable3].Append();
        session_.set(kTable3, "CSkladu", line.store);
        session_.set(kTable3, "CKmK", line.card);
        session_.set(kTable3, "Poradi", order);
        session_.set(kTable3, "CPohybu", number);
        session_.set(kTable3, "SKama", "S");
        session_.set(kTable3, "CDokladu", header.number);
        session_.set(kTable3, "CPolozky", n);
        session_.set(kTable3, "CDodavky", delivery);
        session_.set(kTable3, "Typ", textsOf(kind).movementType);
        session_.set(kTable3, "PocetMJ", quantity);
        session_.set(kTable3, "ZasPred", before);
        session_.set(kTable3, "ZasPo", after);
        session_.post(kTable3);
        // An issue passes this back as `before` of its next movement, which keeps the chain of
        // quantities unbroken.
        return after;
    }

    void documentLine(Kind kind, const Header& header, const Line& line, int n) {
        const KindTexts& texts = textsOf(kind);
        session_[kTable2].Append();
        session_.set(kTable2, "TypDokladu", texts.headerType);
        session_.set(kTable2, "CDokladu", header.number);
        session_.set(kTable2, "TypPolozky", texts.lineType);
        session_.set(kTable2, "CisloPoloz", n);
        session_.set(kTable2, "HeadCislo", n);
        session_.set(kTable2, "CSkladu", line.store);
        session_.set(kTable2, "CKmenKarty", line.card);
        session_.set(kTable2, "Nazev", line.name);
        session_.set(kTable2, "MJ", line.unit);
        session_.set(kTable2, "PocetMJ", line.quantity);
        session_.set(kTable2, "DPH", line.vat);
        session_.set(kTable2, "MJNaSadu", 1.0);
        session_.set(kTable2, "Datum", header.date);
        session_.set(kTable2, "CisDokl", header.numberText);
        session_.set(kTable2, "Poradi", n);
        session_.set(kTable2, "VyberDodav", "S");
        session_.set(kTable2, "PorPorCeny", texts.priceOrder);
        session_.set(kTable2, "DatSkPoh", header.date);
        session_.set(kTable2, "TypSkDok", texts.documentType);
        session_.set(kTable2, "SizeDecima", line.decimals);
        session_.post(kTable2);
    }

    // Takes as much of `remaining` as one delivery gives: the first one in
    // index order with stock or the negative one; a new negative delivery
    // when none is there. Returns the delivery number. `remaining` and the
    // delivery's stock stay to four decimals; a stock that rounds to 0 gives
    // nothing, so no draw ever takes a zero quantity.
    int draw(const Line& line, double& remaining) {
        money::TBFTable& deliveries = session_[kTable4];
        bool chosen = false;
        // Each call searches from the card's first delivery again; those emptied by earlier draws
        // are passed over by the stock test.
        if (deliveries.SeekKeys({Variant(line.store), Variant(line.card)}) == money::kStatusFound) {
            do {
                if (deliveries.Value("CSkladu").toInt() != line.store ||
                    deliveries.Value("CKmk").toInt() != line.card)
                    break;
                // Delivery -1 is accepted whatever its stock is, since it holds the shortage and
                // may go further below zero.
                if (deliveries.Value("CDodavky").toInt() == -1 ||
                    RoundedQuantity(deliveries.Value("Zasoba").toDouble()) > 0) {
                    chosen = true;
                    break;
                }
            } while (deliveries.Next() == money::kStatusOk);
        }
        if (!chosen) {
            deliveries.Append();
            session_.set(kTable4, "CSkladu", line.store);
            session_.set(kTable4, "CKmk", line.card);
            session_.set(kTable4, "CDodavky", -1);
            // The whole rest becomes the shortage: with 3 left and no delivery to take from, the
            // new record gets a stock of -3 and the caller's loop ends.
            session_.set(kTable4, "Zasoba", -remaining);
            session_.set(kTable4, "Prazdna", false);
            session_.post(kTable4);
            remaining = 0;
            return -1;
        }
        const int number = deliveries.Value("CDodavky").toInt();
        const double available = RoundedQuantity(deliveries.Value("Zasoba").toDouble());
        // An exact match empties the delivery too: 4 wanted from 4 leaves 0 on both sides. Number
        // -1 has to be excluded, because with a stock of -2 and 3 wanted this branch would clear
        // the shortage and raise `remaining` to 5.
        if (remaining >= available && number != -1) {
            session_.set(kTable4, "Zasoba", 0.0);
            session_.set(kTable4, "Prazdna", true);
            remaining = RoundedQuantity(remaining - available);
        } else {
            // Covers a delivery that has more than is wanted (10 less 4 leaves 6) and the shortage
            // record (-2 less 3 becomes -5).
            session_.set(kTable4, "Zasoba", RoundedQuantity(available - remaining));
            remaining = 0;
        }
        session_.post(kTable4);
        return number;
    }

    const StockImportOptions& options_;
    ImportSession& session_;
    Variant date_;
    bool opened_ = false;
};

}  // namespace

// Pads to six digits: 42 gives "#000042". A negative number or one above 999999 does not fit the
// form and gives an empty text.
std::string DocumentNumberText(int number) {
    if (number > 999999 || number < 0)
        return {};
    char text[16];
    std::snprintf(text, sizeof text, "#%06d", number);
    return text;
}

// The fixed part of a change in its temporary file; the name's and the
// unit's bytes follow it.
struct StoredChange {
    std::int32_t store;
    std::int32_t card;
    std::int32_t decimals;
    // Sizes in bytes, not characters; the reader needs them to know where the name ends and where
    // the next change begins.
    std::uint32_t nameSize;
    std::uint32_t unitSize;
    // Stored without its sign; the file that holds the change tells the direction.
    double quantity;
    double vat;
    double central;
};

QuantityChanges::QuantityChanges(ImportSession& session) : session_(session) {}

// Creates the file at the first change of its kind, so a kind without changes keeps a null file
// and a count of 0. A file from tmpfile() is removed by the C library when it is closed.
QuantityChanges::Spill& QuantityChanges::open(Spill& spill) {
    if (!spill.file) {
        spill.file.reset(std::tmpfile());
        if (!spill.file)
            session_.fail(std::string("Nastala chyba při vytváření dočasného souboru: ") +
                          std::strerror(errno));
    }
    return spill;
}

void QuantityChanges::add(const Record& item, double difference) {
    // A difference of 5 is stored as 5 among the receipts, one of -5 as 5 among the issues.
    Spill& spill = open(difference > 0 ? receipts_ : issues_);
    const std::string name = item.asString("Popis");
    const std::string unit = item.asString("MJ");
    const StoredChange stored{item.asInteger("Sklad"),
                              item.asInteger("Cislo"),
                              item.asInteger("DesMist"),
                              static_cast<std::uint32_t>(name.size()),
                              static_cast<std::uint32_t>(unit.size()),
                              difference > 0 ? difference : -difference,
                              item.asFloat("NakDPH"),
                              item.asFloat("Zasoba")};
    std::FILE* file = spill.file.get();
    // ChangeReader::next() reads in this same order: fixed part, name, unit. An empty name or unit
    // writes 0 bytes, which equals its size and counts as success.
    if (std::fwrite(&stored, sizeof stored, 1, file) != 1 ||
        std::fwrite(name.data(), 1, name.size(), file) != name.size() ||
        std::fwrite(unit.data(), 1, unit.size(), file) != unit.size())
        session_.fail(std::string("Nastala chyba při zápisu do dočasného souboru: ") +
                      std::strerror(errno));
    // Raised only after all three parts are written, so the count covers whole changes.
    ++spill.count;
}

// Reads the changes of one kind back in the order they were booked.
class ChangeReader {
  public:
    ChangeReader(QuantityChanges& changes, bool receipts, ImportSession& session)
        : spill_(receipts ? changes.receipts_ : changes.issues_), session_(session) {
        // The stream turns from writing to reading, which C allows only after a flush or a
        // repositioning; reading then starts at the first change.
        if (spill_.file && std::fflush(spill_.file.get()) == 0)
            std::rewind(spill_.file.get());
    }
    std::size_t count() const { return spill_.count; }

    // May be called at most count() times: a further call finds no record and ends the run, as a
    // cut-off record does.
    Line next() {
        std::FILE* file = spill_.file.get();
        StoredChange stored{};
        Line line{};
        bool read = file != nullptr && std::fread(&stored, sizeof stored, 1, file) == 1;
        if (read) {
            // The strings get their final length first, because fread writes straight into their
            // memory.
            line.name.resize(stored.nameSize);
            line.unit.resize(stored.unitSize);
            read = std::fread(line.name.data(), 1, line.name.size(), file) == line.name.size() &&
                   std::fread(line.unit.data(), 1, line.unit.size(), file) == line.unit.size();
        }
        if (!read)
            session_.fail("Nastala chyba při čtení dočasného souboru změn zásob.");
        line.store = stored.store;
        line.card = stored.card;
        line.quantity = stored.quantity;
        line.vat = stored.vat;
        line.central = stored.central;
        line.decimals = stored.decimals;
        return line;
    }

  private:
    QuantityChanges::Spill& spill_;
    ImportSession& session_;
};

void WriteReconciliationDocuments(const StockImportOptions& options, QuantityChanges& changes,
                                  ImportSession& session) {
    session.status(kStatusReconciliation);
    // The document date: the day the central made the file.
    MemTable dateHolder({dateField("Datum")});
    // ImportSession::value() takes a record, so the date passes through a one-row table to get the
    // same conversion and range check as other transfer dates. A date out of range ends the run
    // before the writer opens a table.
    dateHolder.append();
    dateHolder.field("Datum") = options.file.transferDate;
    dateHolder.post();
    const Variant date = session.value(dateHolder.current(), "Datum", "Prenos.def");
    // One writer serves both kinds, so the tables stay open between them and the issues continue
    // the receipts' document numbers.
    DocumentWriter writer(options, session, date);

    // Receipts go first, so the deliveries they create are in the table when the issues look for
    // stock.
    for (Kind kind : {Kind::Receipt, Kind::Issue}) {
        ChangeReader lines(changes, kind == Kind::Receipt, session);
        if (lines.count() == 0)
            continue;
        const int count = static_cast<int>(lines.count());
        // Sets the maximum that step() reuses for the bar in the loop below.
        session.progress(0, count);
        session.processEvents();
        std::vector<Line> buffer;
        buffer.reserve(kLinesPerDocument);
        for (int i = 0; i < count; ++i) {
            buffer.push_back(lines.next());
            // A full buffer becomes a document at once, so no more than one document's lines are
            // in memory. If the limit were 2, five changes would give documents of 2, 2 and 1
            // lines.
            if (static_cast<int>(buffer.size()) == kLinesPerDocument) {
                writer.write(kind, buffer);
                buffer.clear();
            }
            // Runs after the write, so an abort by the user takes effect between documents and not
            // inside one.
            session.step(i);
        }
        if (!buffer.empty())
            writer.write(kind, buffer);
    }
    // A failure or an abort leaves by exception before this, so the batches are committed only
    // when all documents are written.
    writer.finish();
}

}  // namespace velorin::shop
