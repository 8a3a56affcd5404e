// The descriptor "Prenos.def" and the message "zprava.txt" of a transfer
// file: what they hold, reading them with the identity checks every reader
// makes (direction, shop, central GUID), and the message file itself.
// Shared by the central and the shop; the direction chooses the texts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/text/RegionalFormats.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"

namespace velorin {

enum class TransferDirection { CentralToShop, ShopToCentral };

inline constexpr const char* kDescriptorFileName = "Prenos.def";
inline constexpr const char* kMessageFileName = "zprava.txt";
inline constexpr const char* kPackedFileName = "~exp.tmp";
inline constexpr const char* kCentralLastFileName = "EXPFILE.S3C";
inline constexpr const char* kShopLastFileName = "EXPFILE.S3P";

// "CEN>PROD" or "PROD>CEN".
const char* DescriptorType(TransferDirection direction);

// The ".dat" entries of a transfer file in archive order.
const std::vector<std::string>& TableEntries(TransferDirection direction);

struct TransferDescriptor {
    // Section "MAIN".
    std::string Typ;
    int IDPrenosu = 0;
    int IDProdejny = 0;
    double DatPrenosu = 0;  // date number
    double CasPrenosu = 0;  // time of day as a fraction
    std::string NazevProdejny;
    int IDVer = 0;
    bool Zprava = false;
    std::string MetodaExp;
    std::string GUIDCentraly;
    std::string ProgramVer;
    bool Kontrola = false;
    bool ZakEditAdr = false;
    bool SkladDoMinusu = false;
    // Section "SETTING" (central to shop), values as read.
    std::string PrefixCR;
    std::string NulyCR = "0";
    std::string PocMistCR = "0";
    std::string NazevCR;
    // "zprava.txt", lines joined with "\n".
    std::string message;
};

// What the reader already knows and must find again in the file.
struct DescriptorExpectation {
    TransferDirection direction = TransferDirection::ShopToCentral;
    // The central GUID to compare (upper case); empty when not known yet.
    std::string centralGuid;
    // The shop's own ID when it knows it (shop side only).
    std::optional<int> shopId;
};

// "Nesprávný přenosový soubor - hodnota IDProdejny v souboru Prenos.def
// (\"abc\") není platné číslo prodejny (celé číslo od 1).": the refusal of a
// shop number below 1 or not a number.
std::string InvalidDescriptorValueText(const std::string& key, const std::string& value,
                                       const std::string& what);

// A transfer number this far above the last one imported is no genuine next
// file: once imported, every later genuine file would read as imported before.
inline constexpr int kMaxTransferNumberJump = 100'000;
bool IsTransferNumberJump(int lastImported, int number);

// "Číslo tohoto přenosu (" + number + ") je o více než 100 000 vyšší než
// číslo naposledy načteného přenosu (" + last + ")." and what follows from it,
// for the central (`fromShop`) or the shop.
std::string TransferNumberJumpText(int lastImported, int number, bool fromShop);

// Reads "Prenos.def" and "zprava.txt" of `folder` (found regardless of
// letter case). A missing descriptor is reported as an error, a file of the
// other direction, another shop or another central, or with a shop number
// below 1, as a warning; Failed then.
Outcome ReadTransferDescriptor(const std::filesystem::path& folder,
                               const DescriptorExpectation& expected, Reporter& reporter,
                               const RegionalFormats& formats, TransferDescriptor& descriptor);

// The message file: UTF-8 text with "\n" (or "\r\n") line breaks saved as
// windows-1250 lines each ended by CR LF; an empty text gives an empty file.
// Throws std::runtime_error naming the file when it cannot be written.
void SaveMessageFile(const std::filesystem::path& file, const std::string& text);
// The text of a message file ("\n" between lines); empty when there is none.
std::string LoadMessageFile(const std::filesystem::path& file);

}  // namespace velorin
