/*
 * Serves the central wizard with the shop list from the registry and answers the export and import
 * steps with a report and a failure. The shops have to be loaded with loadShopRegistry before
 * shops() can reflect the agenda's current cards.
 */
#include "central/CentralBridgeOperations.h"

namespace velorin::central {

// The context and the reporter are held by reference, so both must outlive this object.
CentralBridgeOperations::CentralBridgeOperations(const CentralContext& context, Reporter& reporter)
    : context_(context), reporter_(reporter), registry_(context.agendaFolder, reporter) {}

// The result is false in every case, so callers can return it directly; those with an int result
// map it to -1, and their 0 branch is not reached.
bool CentralBridgeOperations::notAvailable(const std::string& what) {
    reporter_.ReportError(what + " není v této verzi programu k dispozici.",
                          MessageBoxType::Error);
    return false;
}

bool CentralBridgeOperations::loadShopRegistry() {
    // The registry got its folder at construction; passing it again picks up an agenda folder that
    // was set or changed in the context since then.
    registry_.setAgendaFolder(context_.agendaFolder);
    return registry_.Load();
}

// Copies the values out of the records, so the summaries stay usable when the registry is loaded
// again. An empty table gives an empty list.
std::vector<ShopSummary> SummariseShops(const MemTable& mtProdejny) {
    std::vector<ShopSummary> shops;
    for (const Record& record : mtProdejny.records()) {
        ShopSummary shop;
        shop.ID = record.asInteger("ID");
        shop.Nazev = record.asString("Nazev");
        shop.PoslExport = record.asString("PoslExport");
        shop.PoslImport = record.asString("PoslImport");
        shop.UlozitDoSl = record.asBoolean("UlozitDoSl");
        shop.NahratNaFTP = record.asBoolean("NahratNaFTP");
        shop.ExpSlozka = record.asString("ExpSlozka");
        shop.PoslExpDat = record.asFloat("PoslExpDat");
        shops.push_back(std::move(shop));
    }
    return shops;
}

std::vector<ShopSummary> CentralBridgeOperations::shops() const {
    return SummariseShops(registry_.mtProdejny());
}

bool CentralBridgeOperations::prepareExport(int) { return notAvailable("Export zásob"); }

int CentralBridgeOperations::runExport(int, const ExportOptions&) {
    return notAvailable("Export zásob") ? 0 : -1;
}

int CentralBridgeOperations::deliverExport(int) {
    return notAvailable("Odeslání přenosového souboru") ? 0 : -1;
}

bool CentralBridgeOperations::prepareImport(const std::string&) {
    return notAvailable("Import přenosového souboru z prodejny");
}

bool CentralBridgeOperations::checkImport() {
    return notAvailable("Import přenosového souboru z prodejny");
}

int CentralBridgeOperations::runImport() {
    return notAvailable("Import přenosového souboru z prodejny") ? 0 : -1;
}

}  // namespace velorin::central
