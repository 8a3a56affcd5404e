// Reference data of the central's file: payment means with their exchange
// rates, price levels, the address book with its groups, and the groups'
// read-only mark. Inserted or updated, never deleted.
#pragma once

#include "common/transfer/CentralToShopTables.h"
#include "shop/import/ImportSession.h"
#include "shop/import/StockImportOptions.h"

namespace velorin::shop {

inline constexpr const char* kStatusPaymentMeans = "Import nepeněžních platidel...";
inline constexpr const char* kStatusPriceLevels = "Import cenových hladin...";
inline constexpr const char* kStatusAddressBook = "Import adresáře firem... [prosím čekejte]";
inline constexpr const char* kStatusAddressGroups = "Nastavení adresáře firem... [prosím čekejte]";

// `SZMJ` and, when payment means came, `MENYOBD`.
void ImportPaymentMeans(const StockImportOptions& options, transfer::CentralToShopTables& tables,
                        ImportSession& session);
// `SKSEZCEN` with the slave mark. A level whose currency is neither the
// home currency of the file nor a payment means code of the shop ends the run.
void ImportPriceLevels(const StockImportOptions& options, transfer::CentralToShopTables& tables,
                       int slaveNumber, ImportSession& session);
// `ADSKUP` and, when groups came, `ADRESARF` matched by GUID.
void ImportAddressBook(const StockImportOptions& options, transfer::CentralToShopTables& tables,
                       ImportSession& session);
// Every address group gets the file's read-only mark; an empty group table
// gets the default group "Nezařazeno".
void ApplyAddressGroupSettings(const StockImportOptions& options, ImportSession& session);

}  // namespace velorin::shop
