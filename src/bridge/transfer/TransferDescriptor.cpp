/*
 * Reads and checks the descriptor that accompanies a transfer, and reads and writes its message
 * file. `ReadTransferDescriptor` refuses a file step by step, by direction, shop and finally the
 * central's GUID, reporting the first mismatch; the message is loaded on the way. The remaining
 * functions supply the type marks, table lists and texts that belong to a transfer. Messages are
 * Windows-1250 with CR LF on disk and UTF-8 with plain line feeds in memory.
 */
#include "bridge/transfer/TransferDescriptor.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "common/ini/IniSnapshot.h"
#include "common/platform/FileNames.h"
#include "common/text/Codec.h"
#include "common/text/DateNumbers.h"
#include "common/text/TextCase.h"
#include "common/transfer/TransferFileLimits.h"
#include "common/transfer/TransferTables.h"

namespace velorin {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMain = "MAIN";
constexpr const char* kSetting = "SETTING";
// A message larger than this is not a message; read as far as this.
constexpr auto kMaxMessageBytes = static_cast<std::streamsize>(transfer::kMaxMessageBytes);

// Falls back to the path as given, so a missing message file reaches `LoadMessageFile` and reads
// as empty text.
fs::path existingOrPlain(const fs::path& path) {
    return FileNames::findExistingPath(path).value_or(path);
}

}  // namespace

std::string InvalidDescriptorValueText(const std::string& key, const std::string& value,
                                       const std::string& what) {
    return "Nesprávný přenosový soubor - hodnota " + key + " v souboru Prenos.def (\"" + value +
           "\") není platné " + what + " (celé číslo od 1).";
}

bool IsTransferNumberJump(int lastImported, int number) {
    // Widened before subtracting, since the difference may not fit an int: 2147483647 after -1
    // gives 2147483648. A number below the last one gives a negative difference and is no jump;
    // neither is a difference exactly at the limit.
    return static_cast<long long>(number) - lastImported > kMaxTransferNumberJump;
}

// The limit is written out in the text, not taken from `kMaxTransferNumberJump`, so a change of
// one needs a change of the other.
std::string TransferNumberJumpText(int lastImported, int number, bool fromShop) {
    return "Číslo tohoto přenosu (" + std::to_string(number) +
           ") je o více než 100 000 vyšší než číslo naposledy načteného přenosu (" +
           std::to_string(lastImported) +
           "). Přenosový soubor je pravděpodobně poškozený nebo podvržený: po jeho importu by "
           "byly všechny další přenosové soubory " +
           (fromShop ? "z prodejny" : "ze skladové centrály") + " odmítnuty jako již importované.";
}

const char* DescriptorType(TransferDirection direction) {
    return direction == TransferDirection::CentralToShop ? "CEN>PROD" : "PROD>CEN";
}

// The lists are built on first use and live until the program ends, so callers may keep the
// reference.
const std::vector<std::string>& TableEntries(TransferDirection direction) {
    // The ".dat" members of the declared archive order, without the
    // descriptor and the message that close it.
    auto tablesOnly = [](std::vector<std::string> members) {
        // Relies on the descriptor and the message being the last two members: a list of 12
        // becomes 10. A list shorter than two would make the unsigned size wrap around.
        members.resize(members.size() - 2);
        return members;
    };
    static const std::vector<std::string> centralToShop =
        tablesOnly(transfer::centralToShop::archiveMembers());
    static const std::vector<std::string> shopToCentral =
        tablesOnly(transfer::shopToCentral::archiveMembers());
    return direction == TransferDirection::CentralToShop ? centralToShop : shopToCentral;
}

// The descriptor is fit for use only after `Done`. When the file is missing it keeps its earlier
// content, and after a later refusal it is only partly filled.
Outcome ReadTransferDescriptor(const fs::path& folder, const DescriptorExpectation& expected,
                               Reporter& reporter, const RegionalFormats& formats,
                               TransferDescriptor& descriptor) {
    const bool atCentral = expected.direction == TransferDirection::ShopToCentral;
    const auto found = FileNames::findExistingPath(folder / kDescriptorFileName);
    if (!found) {
        reporter.ReportError("Nelze nalézt soubor " + (folder / kDescriptorFileName).string(),
                             MessageBoxType::Error);
        return Outcome::Failed;
    }
    // Parsed once, and no larger than a descriptor can be: a damaged or
    // hostile file reads as empty and fails as a file of another direction.
    IniSnapshot ini(*found, transfer::kMaxDescriptorBytes, formats);
    // Cleared first so that no value of a previously read transfer survives in fields this
    // direction does not read.
    descriptor = TransferDescriptor{};
    descriptor.Typ = ini.ReadString(kMain, "Typ", "");
    // The comparison is exact, case included; a missing "Typ" reads as empty and is refused here
    // too.
    if (descriptor.Typ != DescriptorType(expected.direction)) {
        reporter.ReportError(
            atCentral ? "Nesprávný přenosový soubor - pokoušíte se načíst soubor, který není "
                        "určen pro import dat z prodejny."
                      : "Nesprávný přenosový soubor - pokoušíte se načíst soubor, který není "
                        "určen pro aktualizaci dat ze skladové centrály.",
            MessageBoxType::Warning);
        return Outcome::Failed;
    }
    descriptor.IDProdejny = ini.ReadInteger(kMain, "IDProdejny", 0);
    // Checked only when the caller expects a certain shop. It comes before the range check, so
    // with shop 3 expected a missing number, read as 0, is reported as another shop's file.
    if (expected.shopId && *expected.shopId != descriptor.IDProdejny) {
        reporter.ReportError(
            "Nesprávný přenosový soubor - pokoušíte se načíst soubor, který je "
            "určen pro jinou prodejnu.",
            MessageBoxType::Warning);
        return Outcome::Failed;
    }
    // Shops are numbered from 1: anything else (0, a negative number, text
    // that is no number) would make a shop card or an identity that no
    // genuine file ever matches.
    if (descriptor.IDProdejny < 1) {
        reporter.ReportError(
            InvalidDescriptorValueText("IDProdejny", ini.ReadString(kMain, "IDProdejny", ""),
                                       "číslo prodejny"),
            MessageBoxType::Warning);
        return Outcome::Failed;
    }
    // The transfer number is not judged here: a missing one comes back as 0 and the result can
    // still be `Done`.
    descriptor.IDPrenosu = ini.ReadInteger(kMain, "IDPrenosu", 0);
    // A missing date or time falls back to the present moment; `timePart` keeps only the time of
    // day.
    descriptor.DatPrenosu = ini.ReadDate(kMain, "DatPrenosu", DateNumbers::today());
    descriptor.CasPrenosu =
        DateNumbers::timePart(ini.ReadTime(kMain, "CasPrenosu", DateNumbers::now()));
    descriptor.NazevProdejny = ini.ReadString(kMain, "NazevProdejny", "");
    descriptor.Zprava = ini.ReadBool(kMain, "Zprava", false);
    descriptor.MetodaExp = ini.ReadString(kMain, "MetodaExp", "");
    descriptor.GUIDCentraly = ini.ReadString(kMain, "GUIDCentraly", "");
    descriptor.IDVer = ini.ReadInteger(kMain, "IDVer", 0);
    descriptor.ProgramVer = ini.ReadString(kMain, "ProgramVer", "");
    descriptor.Kontrola = ini.ReadBool(kMain, "Kontrola", false);
    // These values are read only at the shop; at the central the fields keep the defaults of a
    // fresh descriptor.
    if (!atCentral) {
        descriptor.ZakEditAdr = ini.ReadBool(kMain, "ZakEditAdr", false);
        descriptor.SkladDoMinusu = ini.ReadBool(kMain, "SkladDoMinusu", false);
        // The INI reader already takes one pair of enclosing quotes off.
        descriptor.PrefixCR = ini.ReadString(kSetting, "PrefixCR", "");
        descriptor.NulyCR = ini.ReadString(kSetting, "NulyCR", "0");
        descriptor.PocMistCR = ini.ReadString(kSetting, "PocMistCR", "0");
        descriptor.NazevCR = ini.ReadString(kSetting, "NazevCR", "");
    }
    // Loaded whatever the "Zprava" flag says; a missing file gives an empty message.
    descriptor.message = LoadMessageFile(existingOrPlain(folder / kMessageFileName));

    // An empty expected GUID skips the check, so a file of whichever central passes. Letter case
    // does not count: "ab1f" matches "AB1F".
    if (!expected.centralGuid.empty() &&
        upperCase(descriptor.GUIDCentraly) != upperCase(expected.centralGuid)) {
        reporter.ReportError(
            atCentral ? "Nesprávný přenosový soubor - pokoušíte se načíst soubor, který není "
                        "určen pro tuto skladovou centrálu (nesprávný GUID)."
                      : "Nesprávný přenosový soubor - pokoušíte se načíst soubor, který není "
                        "určen pro tuto prodejnu (nesprávný GUID).",
            MessageBoxType::Warning);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

// Each line is written with its own CR LF, so one closing line break is taken off first: "a\nb"
// and "a\nb\n" both become "a\r\nb\r\n".
void SaveMessageFile(const fs::path& file, const std::string& text) {
    std::string body;
    std::string_view rest = text;
    if (!rest.empty() && rest.back() == '\n') {
        rest.remove_suffix(1);
        if (!rest.empty() && rest.back() == '\r') {
            rest.remove_suffix(1);
        }
    }
    // Tests `text`, not `rest`: an empty text gives an empty file, whereas a single line break,
    // already stripped from `rest`, still gives one blank line.
    if (!text.empty()) {
        std::size_t start = 0;
        while (true) {
            const std::size_t end = rest.find('\n', start);
            std::string_view line = rest.substr(
                start, end == std::string_view::npos ? std::string_view::npos : end - start);
            // The CR of a CR LF pair is dropped here because the line end added below brings its
            // own.
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            body += toWin1250(line);
            body += "\r\n";
            if (end == std::string_view::npos) {
                break;
            }
            start = end + 1;
        }
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
    // Closed before the check, because buffered bytes may fail to reach the disk only at this
    // point. A file that could not be opened is caught by the same test.
    out.close();
    if (!out) {
        throw std::runtime_error("Nelze zapsat soubor " + file.string());
    }
}

// A file that cannot be opened gives the same empty text as an empty message; callers cannot tell
// them apart.
std::string LoadMessageFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return {};
    }
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    // An unknown size counts as 0 and so gives an empty message; a longer file is cut at the
    // limit.
    const auto wanted =
        ec ? std::streamsize{0}
           : std::min<std::streamsize>(static_cast<std::streamsize>(size), kMaxMessageBytes);
    std::string bytes(static_cast<std::size_t>(wanted), '\0');
    in.read(bytes.data(), wanted);
    // Cut to the bytes really read, in case the file became shorter after its size was taken.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    const std::string utf8 = fromWin1250(bytes);
    std::string text;
    text.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // CR LF and a lone CR both become one line feed; a lone line feed passes through unchanged
        // below.
        if (utf8[i] == '\r') {
            text += '\n';
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n') {
                ++i;
            }
        } else {
            text += utf8[i];
        }
    }
    // Takes off only the line end that saving adds, so "a\r\nb\r\n" loads as "a\nb". A closing
    // line break in the saved text does not come back.
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

}  // namespace velorin
