// The short Czech text of an e-mail that carries a transfer file straight
// through an SMTP server: which shop, which transfer.
#pragma once

#include <filesystem>
#include <string>

namespace velorin {

// The transfer number ("IDPrenosu" of "Prenos.def") of a transfer file; 0
// when the file cannot be read.
int TransferNumberOf(const std::filesystem::path& transferFile);

// "Dobrý den, v příloze je <what> (přenos číslo N)..." with CR LF free
// "\n" line breaks.
std::string TransferMailBody(const std::string& what, int transferNumber);

}  // namespace velorin
