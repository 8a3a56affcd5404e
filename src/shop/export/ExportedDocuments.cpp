/*
 * Spills the kind, internal number and "Doklad" of exported documents into a temporary file and
 * reads them back in the order they were added. Writing and reading share one file position, so
 * adding must be finished before read() flushes and rewinds. The reader stops by count_ and not at
 * the end of the file, so a file that is too short becomes an error instead of a quiet early end.
 */
#include "shop/export/ExportedDocuments.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace velorin::shop {

namespace {

// A document in the file: its number (4 bytes, native order), the kind
// (1 byte, 1 for a receipt), the size of "Doklad" (4 bytes), then its bytes.
constexpr std::size_t kHeaderSize = 9;
// No "Doklad" is longer than a line of text; more is a damaged file.
constexpr std::uint32_t kMaxDokladSize = 1u << 16;

// Says something useful only if errno was set to 0 before the failing call, which is why the
// callers reset it first.
std::string systemText() {
    return errno != 0 ? std::string(": ") + std::strerror(errno) : std::string();
}

}  // namespace

void ExportedDocuments::add(const ExportedDocument& document) {
    // Made at the first document. Without one, read() skips the rewind and next() returns false at
    // once, because count_ is 0.
    if (!file_) {
        errno = 0;
        file_.reset(std::tmpfile());
        if (!file_)
            throw ExportedDocumentsError("Nastala chyba při vytváření dočasného souboru" +
                                         systemText());
    }
    if (document.doklad.size() > kMaxDokladSize)
        throw ExportedDocumentsError("Nastala chyba při zápisu do dočasného souboru dokladů.");
    // Fixed widths keep the header at 9 bytes: number at 0, kind at 4, size at 5. A "Doklad" of 6
    // bytes makes a record of 15.
    const std::int32_t number = document.number;
    const auto size = static_cast<std::uint32_t>(document.doklad.size());
    char header[kHeaderSize];
    std::memcpy(header, &number, 4);
    header[4] = document.receipt ? 1 : 0;
    std::memcpy(header + 5, &size, 4);
    errno = 0;
    std::FILE* file = file_.get();
    if (std::fwrite(header, 1, kHeaderSize, file) != kHeaderSize ||
        std::fwrite(document.doklad.data(), 1, size, file) != size)
        throw ExportedDocumentsError("Nastala chyba při zápisu do dočasného souboru dokladů" +
                                     systemText());
    // Counted after both writes succeed, so the reader does not expect a record that was cut
    // short.
    ++count_;
}

ExportedDocuments::Reader ExportedDocuments::read() const {
    if (file_) {
        errno = 0;
        if (std::fflush(file_.get()) != 0 || std::fseek(file_.get(), 0, SEEK_SET) != 0)
            throw ExportedDocumentsError("Nastala chyba při čtení dočasného souboru dokladů" +
                                         systemText());
    }
    return Reader(*this);
}

ExportedDocuments::Reader::Reader(const ExportedDocuments& documents) : documents_(documents) {}

bool ExportedDocuments::Reader::next(ExportedDocument& document) {
    if (read_ >= documents_.count_)
        return false;
    std::FILE* file = documents_.file_.get();
    char header[kHeaderSize];
    std::int32_t number = 0;
    std::uint32_t size = 0;
    bool ok = std::fread(header, 1, kHeaderSize, file) == kHeaderSize;
    if (ok) {
        std::memcpy(&number, header, 4);
        std::memcpy(&size, header + 5, 4);
        // Checked before the resize, so a damaged size cannot ask for more than 65536 bytes.
        ok = (header[4] == 0 || header[4] == 1) && size <= kMaxDokladSize;
    }
    if (ok) {
        document.doklad.resize(size);
        ok = std::fread(document.doklad.data(), 1, size, file) == size;
    }
    if (!ok)
        throw ExportedDocumentsError("Nastala chyba při čtení dočasného souboru dokladů.");
    document.receipt = header[4] == 1;
    document.number = number;
    ++read_;
    return true;
}

}  // namespace velorin::shop
