/*
 * Takes a central's transfer file from archive to a state ready for import, in three calls that
 * must run in this order: UnpackCentralFile, LoadCentralFile, CheckBeforeImport. They are linked
 * by the temporary folder, where the first leaves the members and the second reads them, and by
 * the descriptor that the second fills and the third judges. A refusal that ends the attempt goes
 * through `fail`, which clears the unpacked members; a user's "no" to a question returns Failed
 * but leaves them in place.
 */
#include "shop/transfer/CentralFileReader.h"

#include <filesystem>

#include "bridge/transfer/TransferUnpacking.h"
#include "common/ini/IniFile.h"
#include "common/platform/FileNames.h"
#include "common/text/DateTimeFormat.h"
#include "common/version/Version.h"
#include "shop/import/CentralFileTables.h"

namespace velorin::shop {

namespace fs = std::filesystem;

namespace {

// Unpacking, the descriptor check and the cleanup share this one value, so the cleanup removes the
// members of the same kind of file that was unpacked.
constexpr TransferDirection kDirection = TransferDirection::CentralToShop;

// Reports nothing itself, so the reason has to be reported before it is called.
Outcome fail(const ShopContext& context) {
    RemoveUnpackedFiles(context.tempFolder, kDirection);
    return Outcome::Failed;
}

}  // namespace

Outcome UnpackCentralFile(const ShopContext& context, const std::string& file, Reporter& reporter) {
    // Cleaned up on failure too, as unpacking may stop after some members are already written.
    if (failed(UnpackTransferFile(file, context.tempFolder, kDirection, reporter))) {
        return fail(context);
    }
    return Outcome::Done;
}

Outcome LoadCentralFile(const ShopContext& context, Reporter& reporter,
                        const RegionalFormats& formats, CentralTransferFile& loaded) {
    DescriptorExpectation expected;
    expected.direction = kDirection;
    expected.centralGuid = context.centralGuid;
    // A shop without an ID yet (0) leaves the expectation unset, so 0 is not compared with the
    // shop named in the file.
    if (context.shopId != 0) {
        expected.shopId = context.shopId;
    }
    if (failed(ReadTransferDescriptor(context.tempFolder, expected, reporter, formats,
                                      loaded.descriptor))) {
        return fail(context);
    }
    // The loader gets no reporter and hands its error back as text, so it is reported here, unlike
    // the descriptor's failure above.
    if (const OutcomeText tables = LoadCentralFileTables(context.tempFolder, loaded.tables);
        failed(tables)) {
        reporter.ui().showWorking(false, "", false);
        reporter.ReportError(tables.error, MessageBoxType::Error);
        // Drops the tables loaded before the failing one, so the caller does not hold half a file.
        // The descriptor stays filled.
        loaded.tables = transfer::CentralToShopTables{};
        return fail(context);
    }
    return Outcome::Done;
}

Outcome CheckBeforeImport(const ShopContext& context, const TransferDescriptor& descriptor,
                          Reporter& reporter) {
    // A missing entry reads as 0, so the first file passes with any number from 1 up.
    const int lastImported = IniFile(FileNames::pathForWriting(context.settingsFile()))
                                 .ReadInteger("MAIN", "IDPoslImpPrenosu", 0);
    // With 41 as the last import, files 41 and 40 are stopped here and 42 goes on.
    if (lastImported >= descriptor.IDPrenosu) {
        if (context.automaticMode) {
            reporter.WriteLog("");
            reporter.WriteLog(
                "V tuto chvíli není k dispozici žádný nový aktualizační soubor ze skladové "
                "centrály.",
                true, LogKind::Information);
            // Finding no newer file is logged as information, yet still returns Failed so that the
            // caller does not import.
            reporter.setErrorFlag(true);
            reporter.markNothingToDo();
            return fail(context);  // the run ends here
        }
        const std::string question =
            "Pokoušíte se načíst přenosový soubor, který již byl v minulosti importován. To může "
            "způsobit situaci, kdy stav zásob nebude odpovídat skutečnosti. Chcete-li "
            "aktualizovat stav zásob, požádejte skladovou centrálu o nový přenosový soubor.\r\r"
            "Chcete přesto pokračovat?";
        reporter.WriteLog(question, false, LogKind::Information);
        if (!reporter.ui().askYesNo(question, MessageBoxType::Warning)) {
            // No `fail` here: the unpacked members stay after a "no", and so does the loaded
            // content.
            return Outcome::Failed;
        }
    }
    // A number far beyond the last one is no genuine next file: imported, it
    // would make every later file of the central read as imported before.
    if (IsTransferNumberJump(lastImported, descriptor.IDPrenosu)) {
        const std::string text = TransferNumberJumpText(lastImported, descriptor.IDPrenosu, false);
        if (context.automaticMode) {
            reporter.ReportError(text + "\r\rV automatickém režimu jej nelze importovat.",
                                 MessageBoxType::Error);
            return fail(context);
        }
        const std::string question = text + "\r\rChcete přesto pokračovat?";
        reporter.WriteLog(question, false, LogKind::Information);
        if (!reporter.ui().askYesNo(question, MessageBoxType::Warning)) {
            return Outcome::Failed;
        }
    }
    // Comes after the questions, so a "yes" to them does not get round it; there is no question
    // here in either mode.
    if (descriptor.IDVer != kTransferFormatVersion) {
        reporter.ReportError(
            "Nelze pokračovat - přenosový soubor ze skladové centrály má jiný datový "
            "identifikátor (" +
                std::to_string(descriptor.IDVer) + "), než jaký očekává tento program (" +
                std::to_string(kTransferFormatVersion) +
                ").\r\rPravděpodobná příčina: na skladové centrále nebo na tomto počítači byla "
                "provedena instalace nové verze Velorin, mezitím však právě načítaný přenosový "
                "soubor zůstal \"na cestě\" a nebyl načten ještě do předchozí verze.\r\r"
                "Při instalaci nové verze Velorin na skladové centrále musí být provedena ze "
                "stejné instalační sady také instalace Velorin na tomto počítači (a naopak)."
                "\r\rNáprava současného stavu:\r1. ujistěte se, že skladová centrála i prodejna "
                "(tento počítač) používají Velorin nainstalovaný ze stejné instalační sady\r"
                "2. požádejte skladovou centrálu o zaslání nového přenosového souboru",
            MessageBoxType::Error);
        return fail(context);  // a file of another version can never be imported
    }
    return Outcome::Done;
}

std::string TransferCreatedText(const TransferDescriptor& descriptor,
                                const RegionalFormats& formats) {
    // The date follows the regional formats while the time is fixed to 24 hours: five past two in
    // the afternoon ends in " v 14:05 hod".
    return DateToStr(descriptor.DatPrenosu, formats) + " v " +
           FormatDateTime("HH:mm", descriptor.CasPrenosu) + " hod";
}

}  // namespace velorin::shop
