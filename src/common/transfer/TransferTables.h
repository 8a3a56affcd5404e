// Every table that travels in a transfer file: its name in the bridges, its
// file name in the archive and its field list. Both bridges create their
// tables from here, so writer and reader always agree on the layout.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/table/MemTable.h"

namespace velorin::transfer {

inline constexpr std::string_view kDescriptorFile = "Prenos.def";
inline constexpr std::string_view kMessageFile = "zprava.txt";

struct TransferTable {
    std::string tableName;  // "mtExpZas"
    std::string fileName;   // "ImpZas.dat"
    TableLayout layout;

    // An open, empty table with this layout, named after the table.
    MemTable create() const { return MemTable(layout, tableName); }
};

// Central to shop (".S3C").
namespace centralToShop {
const TransferTable& expSkl();
const TransferTable& expZas();
const TransferTable& expSady();
const TransferTable& expPopl();
const TransferTable& expSkup();
const TransferTable& expHlad();
const TransferTable& expPla2();
const TransferTable& expPla3();
const TransferTable& expASkup();
const TransferTable& expAdr();
// The ten tables in the order their files are added to the archive.
const std::vector<const TransferTable*>& tablesInArchiveOrder();
// Every member of the archive in order: the tables, the descriptor, the message.
std::vector<std::string> archiveMembers();
}  // namespace centralToShop

// Shop to central (".S3P").
namespace shopToCentral {
const TransferTable& expDokl();
const TransferTable& expPol();
const TransferTable& expSkl();
const TransferTable& expAdr();
const TransferTable& expPla1();
const TransferTable& expPla2();
const TransferTable& expPla3();
const TransferTable& kontrDokl();  // "KontrDokl.dat": the document layout, always empty
const std::vector<const TransferTable*>& tablesInArchiveOrder();
std::vector<std::string> archiveMembers();
}  // namespace shopToCentral

enum class Direction { CentralToShop, ShopToCentral };

// The table stored under this archive member name (compared without regard to
// case) in the given direction; nullptr when there is none.
const TransferTable* findByFileName(Direction direction, std::string_view fileName);

}  // namespace velorin::transfer
