// What the central's steps that read the accounting tables work with: the
// plug-in context (folders and numbers), the main form's table objects and the
// reporter of errors and notices, passed as one.
#pragma once

#include "central/CentralContext.h"
#include "common/context/MoneyTableSet.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

struct MoneySession {
    const CentralContext& context;
    MoneyTableSet& tables;
    Reporter& reporter;
};

}  // namespace velorin::central
