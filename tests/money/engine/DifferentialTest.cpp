// Random sequences of engine operations run on the SQLite back end and on the
// in-memory reference model, compared after every step.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>

#include "ReferenceTable.h"
#include "common/platform/NewGuid.h"
#include "money/TableCreation.h"
#include "support/TempFolder.h"

using namespace money;
using enginetest::ReferenceTable;
using TempDir = velorin::testing::TempFolder;

namespace {

// Runs the same random calls on the engine and on a simple model and stops at the first
// difference. Driver draws each step from a seeded generator and sends it through both(), which
// compares the returned status or the kind of exception, and then compares every field of the
// current record. From time to time, and at the end, it also opens the file a second time and
// compares the stored rows with the model's. The two sides carry a cursor, an active index and
// unposted changes from step to step, so they must get the same calls in the same order.
const TableSchema kSchema = {
    {"Sklad", FieldType::Integer, 0}, {"Kód", FieldType::Text, 4},
    {"Cena", FieldType::Float, 0},    {"Aktivní", FieldType::Boolean, 0},
    {"GUID", FieldType::Guid, 0},     {"Datum ", FieldType::Date, 0},
    {"Pozn.", FieldType::Memo, 0},
};

// Single and combined keys, some in other case or with extra blanks around the plus. "Nic" names
// no field and the last entry is empty, so refused expressions are tried as well.
const std::vector<std::string> kIndexes = {
    "Sklad",
    "Kód",
    "Sklad+Kód",
    "kód + SKLAD + cena",
    "GUID",
    "Aktivní+Sklad",
    "Datum +Kód",
    "CENA",
    "Sklad+Datum +GUID",
    "Nic",
    "",
};

// Small value domains, so that keys repeat and seeks hit.
const std::vector<std::string> kTexts = {"a", "A",    "b",    "ab", "AB", "č",      "Č",    "ch",
                                         "ž", "Žába", "žÁBA", "cz", "",   "abcdef", "ČÍŽEK"};

class Driver {
  public:
    Driver(unsigned seed, const std::string& file)
        : rng_(seed), model_(kSchema), engine_(CreateTBFTable()), file_(file) {
        for (int i = 0; i < 4; ++i) guids_.push_back(velorin::NewGuid().toString());
        guids_.push_back(std::string(kNullGuidText));
        CreateTableFile(file, kSchema);
        EXPECT_EQ(engine_->Open(file), kStatusOk);
    }

    void run(int steps) {
        // Once the two sides differ, later steps would mostly repeat the same difference, so the
        // loop ends at the first failure.
        for (step_ = 0; step_ < steps && !::testing::Test::HasFailure(); ++step_) {
            std::string op = randomStep();
            // The step's text is known only after it has run, so it labels the comparisons that
            // follow.
            SCOPED_TRACE("step " + std::to_string(step_) + ": " + op);
            compareCursor();
            // With 2500 steps this happens at steps 0, 250 and so on up to 2250, ten times, since
            // reading the whole table after each step would be slow.
            if (step_ % 250 == 0)
                compareWholeTable();
        }
        compareWholeTable();
    }

  private:
    // Returns 0 to n - 1, both included; n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // Draws a value that suits the field at this position of kSchema. With asKey set, it may come
    // in another form that a seek has to convert, such as text for a number.
    Variant randomValue(int field, bool asKey) {
        switch (kSchema[field].type) {
            case FieldType::Integer: {
                int n = pick(5);
                // Keys also arrive as text or as floats and are converted to the field's type.
                if (asKey && pick(4) == 0)
                    return Variant(" " + std::to_string(n));
                // Reached only if the text form was not drawn, so a key is text in 4 of 16 cases,
                // a float in 3 and a plain integer in 9.
                if (asKey && pick(4) == 0)
                    return Variant(static_cast<double>(n));
                return Variant(n);
            }
            case FieldType::Text:
            case FieldType::Memo:
                return Variant(kTexts[pick(static_cast<int>(kTexts.size()))]);
            case FieldType::Float: {
                static const double kPrices[] = {0.0, 1.5, 2.0, -1.25};
                double d = kPrices[pick(4)];
                if (asKey && pick(4) == 0) {
                    // Writes the key with a decimal comma, so 1.5 is sought as "1,5".
                    std::string text = Variant(d).toString();
                    for (char& c : text)
                        if (c == '.')
                            c = ',';
                    return Variant(text);
                }
                return Variant(d);
            }
            case FieldType::Boolean:
                return pick(5) == 0 ? Variant(pick(2) ? "True" : "false") : Variant(pick(2) == 1);
            case FieldType::Date:
                // Text and day number cover the same three days, 2024-01-01 to 2024-01-03 being
                // 45291 to 45293, so values written in one form can be found by keys in the other.
                return pick(3) == 0 ? Variant("2024-01-0" + std::to_string(1 + pick(3)))
                                    : Variant(DayNumber{45291.0 + pick(3)});
            case FieldType::Guid: {
                std::string g = guids_[pick(static_cast<int>(guids_.size()))];
                // A third of the GUIDs are written in lower case, which must not matter for
                // storing or seeking.
                if (pick(3) == 0)
                    for (char& c : g) c = static_cast<char>(std::tolower(c));
                // The engine makes the key for both sides, so the model is asked for the very same
                // value.
                return asKey ? engine_->GuidKey(g) : Variant(g);
            }
        }
        return {};
    }

    // Runs `call` on both and compares the status or that both threw.
    template <typename Call>
    void both(const std::string& what, Call call) {
        // Turns a number or an exception into text, so that one comparison covers both. An
        // exception of another type is not caught and fails the test.
        auto outcome = [&](TBFTable& t) -> std::string {
            try {
                return std::to_string(call(t));
            } catch (const EngineError&) {
                return "EngineError";
            } catch (const VariantConversionError&) {
                return "VariantConversionError";
            }
        };
        // The call runs twice, first on the model. Random values must therefore be drawn before
        // it: a pick() inside the call would give the two sides different arguments.
        std::string expected = outcome(model_);
        std::string actual = outcome(*engine_);
        EXPECT_EQ(actual, expected) << what;
    }

    std::string randomStep() {
        // Out of 100 draws: 25 append, 10 set, 15 seek, 5 first, 3 last, 22 next, 10 delete, 5
        // change the index and 5 count.
        int r = pick(100);
        std::ostringstream op;
        if (r < 25) {
            int fields = 1 + pick(4);
            op << "append";
            // The comma expression supplies the number that both() turns into text; only an
            // exception can make a difference here.
            both("Append", [](TBFTable& t) { return t.Append(), 0; });
            for (int k = 0; k < fields; ++k) {
                // A field may be drawn twice for one record, and then the later value counts.
                int f = pick(static_cast<int>(kSchema.size()));
                Variant v = randomValue(f, false);
                op << " " << kSchema[f].name << "=" << v.toString();
                both("SetFieldValue",
                     [&](TBFTable& t) { return t.SetFieldValue(kSchema[f].name, v), 0; });
            }
            // One append in ten stays unposted, so that the next step meets a pending record.
            if (pick(10) != 0) {
                op << " post";
                both("Post", [](TBFTable& t) { return t.Post(); });
            }
        } else if (r < 35) {
            // There may be no current record at this point. The two sides then have to react in
            // the same way.
            int f = pick(static_cast<int>(kSchema.size()));
            Variant v = randomValue(f, false);
            op << "set " << kSchema[f].name << "=" << v.toString();
            both("SetFieldValue",
                 [&](TBFTable& t) { return t.SetFieldValue(kSchema[f].name, v), 0; });
            if (pick(6) != 0) {
                op << " post";
                both("Post", [](TBFTable& t) { return t.Post(); });
            }
        } else if (r < 50) {
            int n = 1 + pick(3);
            std::vector<Variant> keys;
            // The number of keys does not depend on the active index, so full, partial and too
            // long key lists all occur.
            for (int k = 0; k < n; ++k) keys.push_back(randomValue(indexField(k), true));
            op << "seek" << n;
            for (const Variant& k : keys) op << " " << k.toString();
            if (n == 1)
                both("Seek", [&](TBFTable& t) { return t.Seek(keys[0]); });
            else if (n == 2)
                both("SeekTwo", [&](TBFTable& t) { return t.SeekTwo(keys[0], keys[1]); });
            else
                both("SeekKeys", [&](TBFTable& t) { return t.SeekKeys(keys); });
        } else if (r < 55) {
            op << "first";
            both("First", [](TBFTable& t) { return t.First(); });
        } else if (r < 58) {
            op << "last";
            both("Last", [](TBFTable& t) { return t.Last(); });
        } else if (r < 80) {
            op << "next";
            both("Next", [](TBFTable& t) { return t.Next(); });
        } else if (r < 90) {
            op << "delete";
            both("Delete", [](TBFTable& t) { return t.Delete(); });
        } else if (r < 95) {
            std::string expr = kIndexes[pick(static_cast<int>(kIndexes.size()))];
            op << "index " << expr;
            both("SetIndex", [&](TBFTable& t) { return t.SetIndex(expr); });
            // both() compares but does not return the status, so the model is asked once more
            // whether it took the expression. A refused one leaves activeIndex_ as it was.
            if (model_.SetIndex(expr) == kStatusOk)
                activeIndex_ = expr;
        } else {
            op << "count";
            both("RecordCount", [](TBFTable& t) { return t.RecordCount(); });
        }
        return op.str();
    }

    // The field a seek key at `position` is drawn for (any field when the index
    // is shorter, so that too many keys are tried as well).
    int indexField(int position) {
        // Maps each usable entry of kIndexes, spelled exactly as there, to its fields' positions
        // in kSchema. A change of the field order or of an expression has to be repeated here.
        static const std::map<std::string, std::vector<int>> kFields = {
            {"Sklad", {0}},
            {"Kód", {1}},
            {"Sklad+Kód", {0, 1}},
            {"kód + SKLAD + cena", {1, 0, 2}},
            {"GUID", {4}},
            {"Aktivní+Sklad", {3, 0}},
            {"Datum +Kód", {5, 1}},
            {"CENA", {2}},
            {"Sklad+Datum +GUID", {0, 5, 4}},
        };
        auto it = kFields.find(activeIndex_);
        if (it != kFields.end() && position < static_cast<int>(it->second.size()))
            return it->second[position];
        return pick(static_cast<int>(kSchema.size()));
    }

    // Compares the current record field by field. Without one, both sides are expected to throw,
    // and both texts become "<no record>".
    void compareCursor() {
        for (const FieldDef& f : kSchema) {
            std::string expected, actual;
            try {
                expected = model_.Value(f.name).toString();
            } catch (const EngineError&) {
                expected = "<no record>";
            }
            try {
                Variant v = engine_->Value(f.name);
                actual = v.toString();
                // The value's type follows the field's type.
                if (expected != "<no record>") {
                    // Asked only when the model has a record, since its Value would throw
                    // otherwise. Text alone would not tell a number 1 from the text "1".
                    EXPECT_EQ(v.type(), model_.Value(f.name).type()) << f.name;
                }
            } catch (const EngineError&) {
                actual = "<no record>";
            }
            EXPECT_EQ(actual, expected) << "field " << f.name;
        }
    }

    // A second connection to the same file sees exactly the model's rows.
    void compareWholeTable() {
        // A new connection holds nothing in memory from the tested one, so it shows what has
        // really reached the file.
        auto other = CreateTBFTable();
        ASSERT_EQ(other->Open(file_), kStatusOk);
        auto rows = model_.allRows();
        ASSERT_EQ(other->RecordCount(), static_cast<int>(rows.size()));
        // No index is set, so the rows must also come in the model's order.
        int status = other->First();
        for (const auto& row : rows) {
            ASSERT_EQ(status, kStatusOk);
            for (std::size_t i = 0; i < kSchema.size(); ++i)
                EXPECT_EQ(other->Value(kSchema[i].name), row[i]) << kSchema[i].name;
            status = other->Next();
        }
        // The walk has to end right after the model's last row.
        EXPECT_EQ(status, kStatusEnd);
    }

    std::mt19937 rng_;
    ReferenceTable model_;
    std::unique_ptr<TBFTable> engine_;
    std::string file_;
    std::vector<std::string> guids_;
    // The last accepted index expression; empty until there is one, and then seek keys are drawn
    // for any field.
    std::string activeIndex_;
    int step_ = 0;
};

TEST(EngineDifferential, RandomOperationsMatchTheReferenceModel) {
    // Each seed starts with a new folder and an empty table, so a failing seed can be run alone.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TempDir dir;
        // Declared after the folder and therefore destroyed before it, which closes the table
        // before its file is removed.
        Driver driver(seed, dir.file("DIFF.DAT"));
        driver.run(2500);
        if (::testing::Test::HasFailure())
            break;
    }
}

}  // namespace
