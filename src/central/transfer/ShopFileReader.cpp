#include "central/transfer/ShopFileReader.h"

#include "common/version/Version.h"

namespace velorin::central {

namespace fs = std::filesystem;

Outcome ReadShopFileDescriptor(const CentralContext& context, Reporter& reporter,
                               const RegionalFormats& formats, TransferDescriptor& descriptor) {
    DescriptorExpectation expected;
    expected.direction = TransferDirection::ShopToCentral;
    expected.centralGuid = context.centralGuid;
    return ReadTransferDescriptor(context.tempFolder, expected, reporter, formats, descriptor);
}

int CheckShopFileSequence(int lastImported, const TransferDescriptor& descriptor,
                          Reporter& reporter) {
    const int current = descriptor.IDPrenosu;
    std::string reason;
    const bool jump = IsTransferNumberJump(lastImported, current);
    if (lastImported >= current) {
        reason = "Načítáte přenosový soubor, který již byl v minulosti pravděpodobně importován.";
    } else if (jump) {
        reason = TransferNumberJumpText(lastImported, current, true);
    } else if (static_cast<long long>(lastImported) + 1 < current) {
        reason = "Předchozí přenosový soubor z prodejny pravděpodobně nebyl načten!";
    }
    int result = 0;
    if (!reason.empty()) {
        const std::string text =
            "Právě načítaný přenosový soubor porušuje posloupnost čísel jednotlivých přenosů."
            "\r\rČíslo naposledy načteného přenosu: " +
            std::to_string(lastImported) + "\rČíslo tohoto přenosu: " + std::to_string(current) +
            "\r\r" + reason + "\r\rChcete přesto pokračovat?";
        reporter.WriteLog(text, false, LogKind::Error);
        if (reporter.automaticMode()) {
            // Nobody is there to answer. A gap is logged and this file is
            // booked all the same. A passed number may still hold receipts
            // that Money never booked (its run refused them, or the file came
            // late): the duplicate check tells what is left.
            if (lastImported >= current) {
                result = kShopFileNumberPassed;
            }
            // A number far beyond the last one is refused: booked, it would
            // make every later genuine file read as imported before.
            if (jump) {
                reporter.ReportError(TransferNumberJumpText(lastImported, current, true) +
                                         "\r\rV automatickém režimu jej nelze importovat.",
                                     MessageBoxType::Error);
                return -1;
            }
        } else if (!reporter.ui().askYesNo(text, MessageBoxType::Warning)) {
            return -1;
        }
    }
    if (descriptor.IDVer != kTransferFormatVersion) {
        const std::string text =
            "Nelze pokračovat - přenosový soubor z prodejny má jiný datový identifikátor (" +
            std::to_string(descriptor.IDVer) + "), než jaký očekává tento program (" +
            std::to_string(kTransferFormatVersion) +
            ").\r\rPravděpodobná příčina: na tomto počítači nebo na prodejně byla provedena "
            "instalace nové verze Velorin, mezitím však právě načítaný přenosový soubor zůstal "
            "\"na cestě\" a nebyl načten ještě do předchozí verze.\r\rPři instalaci nové verze "
            "Velorin na tomto počítači musíte ze stejné instalační sady provést také instalaci "
            "Velorin na prodejně (a naopak) - předem je však nutné zabezpečit, aby všechny "
            "přenosové soubory \"na cestě\" byly nejprve načteny.\r\rNáprava současného stavu:"
            "\r1. ujistěte se, že prodejna i skladová centrála (tento počítač) používají Velorin "
            "nainstalovaný ze stejné instalační sady\r2. poznamenejte si, které datumové období "
            "je obsaženo v tomto přenosovém souboru (viz. náhled na přenosový soubor před "
            "importem)\r3. na prodejně vygenerujte nový přenosový soubor s volbou \"pouze "
            "prodejky s datumem vystavení od-do\"";
        if (reporter.automaticMode()) {
            // The error protocol, which closes itself, instead of a box nobody closes.
            reporter.ReportError(text, MessageBoxType::Error);
            return -1;
        }
        reporter.WriteLog(text, false, LogKind::Error);
        reporter.setErrorFlag(true);
        reporter.ui().showMessage(text, MessageBoxType::Error);
        return -1;
    }
    return result;
}

}  // namespace velorin::central
