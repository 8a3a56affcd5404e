// New GUIDs for the records and files the programs create (the central's own
// identity, cards and documents), from the operating system's random source.
#pragma once

#include "accounting/Guid.h"

namespace velorin {

// A new random (version 4, RFC 4122 variant) GUID.
money::Guid NewGuid();

}  // namespace velorin
