/*
 * Builds one direction's limits from its member list and the caps of the descriptor and the
 * message; whatever else ExtractionLimits holds keeps its default.
 */
#include "common/transfer/TransferFileLimits.h"

#include <string>

namespace velorin::transfer {

ExtractionLimits extractionLimits(Direction direction) {
    ExtractionLimits limits;
    limits.expectedMembers = direction == Direction::CentralToShop
                                 ? centralToShop::archiveMembers()
                                 : shopToCentral::archiveMembers();
    limits.memberCaps = {{std::string(kDescriptorFile), kMaxDescriptorBytes},
                         {std::string(kMessageFile), kMaxMessageBytes}};
    return limits;
}

}  // namespace velorin::transfer
