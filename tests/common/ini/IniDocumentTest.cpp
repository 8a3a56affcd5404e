// INI text rules: names without case, first match, quotes, layout kept on change.
#include <gtest/gtest.h>

#include <random>

#include "common/ini/IniDocument.h"

namespace {

using velorin::IniDocument;

// Feeds INI text to IniDocument and checks lookups, edits and the text written back. The sample
// packs duplicate keys, a repeated section, stray lines and uneven quotes into one document, which
// the reading and editing tests parse separately. Lookups go to the first match, and edits must
// hit that same match, or a value just set would not be the one read. Other tests cover line
// endings and encodings, and a randomised one checks that parsing and writing settle after one
// pass.
const char* const kSample =
    "; settings of the shop\r\n"
    "orphan=before any section\r\n"
    "[Údaje o firmě]\r\n"
    "Název-obchodní = Velorin s.r.o.  \r\n"
    "IČO=12345678\r\n"
    "just a line\r\n"
    "ičo=second IČO is ignored\r\n"
    "\r\n"
    "; comment of the next section\r\n"
    "[SETTING]\r\n"
    "PrefixCR=\"PR \"\r\n"
    "Single='x'\r\n"
    "Unbalanced=\"x\r\n"
    "Empty=\r\n"
    "[údaje O FIRMĚ]\r\n"
    "DIČ=hidden by the first section\r\n";

TEST(IniDocument, ReadsWithWindowsRules) {
    const IniDocument doc = IniDocument::parse(kSample);
    // Case folding has to cover accented letters, not just ASCII. Blanks around the equals sign
    // and at the line's end are dropped.
    EXPECT_EQ(doc.value("ÚDAJE O FIRMĚ", "název-OBCHODNÍ"), "Velorin s.r.o.");
    EXPECT_EQ(doc.value("Údaje o firmě", "IČO"), "12345678");  // first key wins
    EXPECT_EQ(doc.value("setting", "PrefixCR"), "PR ");        // quotes keep blanks
    EXPECT_EQ(doc.value("SETTING", "Single"), "x");
    // Quotes are removed as a matching pair; a lone opening quote is part of the value.
    EXPECT_EQ(doc.value("SETTING", "Unbalanced"), "\"x");
    EXPECT_EQ(doc.value("SETTING", "Empty"), "");
    EXPECT_EQ(doc.value("Údaje o firmě", "DIČ"), std::nullopt);  // first section wins
    EXPECT_EQ(doc.value("Údaje o firmě", "just a line"), std::nullopt);
    // A key above the first header belongs to no section, and an empty section name does not reach
    // it.
    EXPECT_EQ(doc.value("", "orphan"), std::nullopt);
    EXPECT_EQ(doc.sectionNames(), (std::vector<std::string>{"Údaje o firmě", "SETTING"}));
    // Names come back in file order with the spelling of their first appearance; the repeated key,
    // the line without an equals sign and the second section's key are left out.
    EXPECT_EQ(doc.keys("údaje o firmě"), (std::vector<std::string>{"Název-obchodní", "IČO"}));
}

TEST(IniDocument, ChangesTouchOnlyTheirLine) {
    IniDocument doc = IniDocument::parse(kSample);
    // The value changes but the key keeps the file's own spelling, and the later duplicate stays
    // as it was.
    doc.setValue("údaje o firmě", "ičo", "87654321");
    // This key exists just in the repeated section, where lookups do not reach, so it is added to
    // the first one.
    doc.setValue("Údaje o firmě", "DIČ", "CZ87654321");
    doc.setValue("VLN_PROD", "Prodejna", "3");
    const std::string text = doc.toText();
    // The new key follows the section's last key, before the blank line and
    // the comment that belong to the next section.
    EXPECT_NE(text.find("IČO=87654321\r\njust a line\r\ničo=second IČO is ignored\r\n"
                        "DIČ=CZ87654321\r\n\r\n; comment"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("; settings of the shop\r\norphan=before any section\r\n"),
              std::string::npos);
    EXPECT_TRUE(text.ends_with("[VLN_PROD]\r\nProdejna=3\r\n")) << text;

    EXPECT_TRUE(doc.deleteKey("SETTING", "prefixcr"));
    EXPECT_FALSE(doc.deleteKey("SETTING", "PrefixCR"));
    // Removing the first copy alone would bring the hidden second one into view, with its old DIČ
    // value.
    EXPECT_TRUE(doc.eraseSection("ÚDAJE O FIRMĚ"));  // both copies go
    EXPECT_FALSE(doc.hasSection("Údaje o firmě"));
    EXPECT_EQ(doc.sectionNames(), (std::vector<std::string>{"SETTING", "VLN_PROD"}));
}

TEST(IniDocument, ValuesCannotAddLines) {
    IniDocument doc;
    doc.setValue("A", "k", "x\r\n[Injected]\r\nkey=1");
    EXPECT_FALSE(doc.hasSection("Injected"));
    // CR and LF each turn into one blank, hence two blanks per line break. Parsing the written
    // text again shows that the value stayed on one line.
    EXPECT_EQ(IniDocument::parse(doc.toText()).value("A", "k"), "x  [Injected]  key=1");
}

TEST(IniDocument, LineEndingsAndEncodings) {
    const IniDocument lf = IniDocument::parse("[A]\nk=1\n[B]\rk=2");
    // LF, CR and CRLF each end a line, and the last line needs no ending.
    EXPECT_EQ(lf.value("A", "k"), "1");
    EXPECT_EQ(lf.value("B", "k"), "2");

    // windows-1250 bytes: "Účetní rok=2024" in section "Global".
    const IniDocument ansi = IniDocument::parseBytes("[Global]\r\n\xDA\xE8\x65tn\xED rok=2024\r\n");
    EXPECT_EQ(ansi.value("global", "účetní rok"), "2024");
    // A document is written in the encoding it was read in. The letter e is spelled \x65 because a
    // hex escape swallows following hex digits, so a plain e would join the byte before it.
    EXPECT_EQ(ansi.toBytes(), "[Global]\r\n\xDA\xE8\x65tn\xED rok=2024\r\n");

    const IniDocument bom = IniDocument::parseBytes("\xEF\xBB\xBF[Global]\r\nÚčetní rok=2024\r\n");
    EXPECT_EQ(bom.value("Global", "Účetní rok"), "2024");
    // The byte order mark marks the file as UTF-8 and is written back; without it the same letters
    // would come out as windows-1250 bytes.
    EXPECT_EQ(bom.toBytes(), "\xEF\xBB\xBF[Global]\r\nÚčetní rok=2024\r\n");

    IniDocument fresh;
    fresh.setValue("Firma", "Název", "Kůň € 中");
    // A new document is written in windows-1250 without a mark. The euro sign has a code there
    // (0x80), the Chinese character has none and becomes a question mark.
    EXPECT_EQ(fresh.toBytes(), "[Firma]\r\nN\xE1zev=K\xF9\xF2 \x80 ?\r\n");
}

}  // namespace

namespace {

// Arbitrary text made of the characters that matter to the parser: whatever
// it is, writing it back and reading it again changes nothing.
TEST(IniDocument, RewritingAnyTextIsStable) {
    // The seed is fixed and mt19937's sequence is set by the standard, so a failing text turns up
    // again on the next run.
    std::mt19937 random(1250);
    // Characters are picked by byte, and each accented letter takes two, so texts may hold half a
    // letter and not be valid UTF-8.
    const std::string alphabet = "[]=;\"' \t\r\nabÁč";
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        // Lengths run from 0 to 59, so empty text is possible too.
        const int length = static_cast<int>(random() % 60);
        for (int i = 0; i < length; ++i) {
            text += alphabet[random() % alphabet.size()];
        }
        const IniDocument first = IniDocument::parseBytes(text);
        const IniDocument second = IniDocument::parse(first.toText());
        ASSERT_EQ(second.toText(), first.toText()) << text;
        for (const std::string& section : first.sectionNames()) {
            ASSERT_EQ(second.values(section), first.values(section)) << text;
        }
        IniDocument changed = first;
        changed.setValue("ab", "a", "x");
        // Whatever the random text held, the new value must be found after a rewrite, even when
        // "ab" already existed or was malformed nearby.
        ASSERT_EQ(IniDocument::parse(changed.toText()).value("AB", "A"), "x") << text;
    }
}

}  // namespace
