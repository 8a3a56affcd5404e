// Handing a prepared e-mail (one recipient, a subject, one attachment, no
// body) to the user's mail program, which shows its compose window so that
// the user sends it. The bridges deliver transfer files this way.
#pragma once

#include <string>

namespace velorin {

struct MailMessage {
    std::string recipient;
    std::string subject;
    std::string attachment;  // path of the file to attach
};

class MailHandOver {
  public:
    virtual ~MailHandOver() = default;
    // True once the mail program has been started with the message; false
    // with the reason in `error` (UTF-8) otherwise.
    virtual bool handOver(const MailMessage& message, std::string& error) = 0;
};

}  // namespace velorin
