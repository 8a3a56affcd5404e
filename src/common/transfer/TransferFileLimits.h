// What a bridge accepts in a transfer file it receives, in one place so that
// the central, the shop and vlrinspect refuse exactly the same files: the
// members of the direction only, the archive's size limits, and the small
// members' own caps.
#pragma once

#include <cstdint>

#include "common/archive/TransferArchive.h"
#include "common/transfer/TransferTables.h"

namespace velorin::transfer {

// "Prenos.def" is a few kilobytes; anything near this is not a descriptor.
inline constexpr std::uint64_t kMaxDescriptorBytes = 256 * 1024;
// "zprava.txt" holds what a user typed into the message memo.
inline constexpr std::uint64_t kMaxMessageBytes = 16 * 1024 * 1024;

ExtractionLimits extractionLimits(Direction direction);

}  // namespace velorin::transfer
