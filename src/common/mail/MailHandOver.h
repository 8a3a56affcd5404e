// Handing a prepared e-mail (one recipient, a subject, one attachment, no
// body) to the user's mail program, which shows its compose window so that
// the user sends it. The bridges deliver transfer files this way.
#pragma once

#include <string>

#include "common/ui/Outcome.h"

namespace velorin {

struct MailMessage {
    std::string recipient;
    std::string subject;
    std::string attachment;  // path of the file to attach
};

class MailHandOver {
  public:
    virtual ~MailHandOver() = default;
    // Done once the mail program has been started with the message; Failed
    // with the reason (UTF-8) otherwise.
    virtual OutcomeText handOver(const MailMessage& message) = 0;
};

}  // namespace velorin
