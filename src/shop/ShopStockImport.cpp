/*
 * Gathers the context's folders, the descriptor of the loaded central file and the details of its
 * source into one options object, runs the importer with it and copies the outcome back. The
 * context and the result texts are written only after the importer has succeeded, so a failed run
 * leaves the session's identity as it was.
 */
#include "shop/ShopStockImport.h"

namespace velorin::shop {

CentralFileValues CentralFileValuesOf(const TransferDescriptor& descriptor) {
    CentralFileValues values;
    values.transferNumber = descriptor.IDPrenosu;
    values.transferDate = descriptor.DatPrenosu;
    values.shopId = descriptor.IDProdejny;
    values.shopName = descriptor.NazevProdejny;
    values.centralGuid = descriptor.GUIDCentraly;
    values.controlList = descriptor.Kontrola;
    values.addressesReadOnly = descriptor.ZakEditAdr;
    values.storesMayGoNegative = descriptor.SkladDoMinusu;
    values.seriesPrefixes = descriptor.PrefixCR;
    values.seriesLeadingZeros = descriptor.NulyCR;
    values.seriesDigits = descriptor.PocMistCR;
    values.seriesNames = descriptor.NazevCR;
    return values;
}

Outcome ShopStockImport::Run(ShopSession& session, CentralTransferFile& file,
                             const ImportSource& source, ResultTexts& results) {
    ShopContext& context = session.context;
    StockImportOptions options;
    options.agendaFolder = context.agendaFolder;
    options.yearFolder = context.yearFolder;
    options.tempFolder = context.tempFolder;
    options.settingsFile = context.settingsFile();
    options.file = CentralFileValuesOf(file.descriptor);
    // The GUID known before this run; the one from the file travels separately in `options.file`.
    options.storedCentralGuid = context.centralGuid;
    options.deleteFileAfterImport = source.deleteAfterImport;
    options.importFile = source.localFile;
    options.fromFtp = source.fromFtp;
    options.deleteRemoteFile = source.deleteRemoteFile;
    options.formats = session.formats;
    if (failed(import_.Run(options, file.tables, session.moneyTables, session.reporter))) {
        return Outcome::Failed;
    }
    // Keeps the running session in step with the import: with a shop ID other than 0,
    // CheckShopKnown lets an export through without a restart.
    context.shopId = options.file.shopId;
    context.shopName = options.file.shopName;
    // Unlike the ID and the name, the GUID is taken from the importer and not from the file's
    // descriptor.
    context.centralGuid = import_.centralGuid();
    results.text1 = import_.resultText();
    results.text2 = ImportCountsText(import_.counts());
    results.text3 = ImportDocumentsText(import_.counts());
    return Outcome::Done;
}

}  // namespace velorin::shop
