// The signed-in user's export and import rights, read from the accounting
// system's user table, and the full-rights test.
#pragma once

#include <string>

#include "bridge/BridgeResult.h"
#include "common/context/MoneyTableSet.h"
#include "common/ui/Reporter.h"

namespace velorin {

// `TPristupVar`: one-letter rights; "A" is full access.
struct TPristupVar {
    std::string exportRight = "A";
    std::string importRight = "A";
    // Whether the user table has any user, and whether the password matched
    // one: the bridge trusts the accounting system's own sign-in, a tool
    // started by anyone must not (see vlrreg).
    bool anyUser = false;
    bool userFound = false;
};

// Reads the rights of the user whose password is `password` from
// dataRoot + "PRISTUP" using table object 0 of `tables`. A user who is not
// found keeps full rights (the bridge runs signed in by the accounting
// system). Failed (reported) when the table cannot be opened.
Outcome CheckAccessRights(const std::string& dataRoot, const std::string& password,
                          MoneyTableSet& tables, Reporter& reporter, TPristupVar& rights);

// The wizards' guards of the choice page: the export right, the import right
// must be "A"; otherwise reported as an error naming the function.
Outcome RequireExportRight(const TPristupVar& rights, Reporter& reporter);
Outcome RequireImportRight(const TPristupVar& rights, Reporter& reporter);

// Done when both rights are "A"; otherwise reports why as an error.
Outcome HasFullRights(const TPristupVar& rights, Reporter& reporter);

}  // namespace velorin
