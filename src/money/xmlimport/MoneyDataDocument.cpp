/*
 * Loads a MoneyData file into a pugixml tree in one pass from the constructor: raw bytes,
 * conversion to UTF-8 if needed, parse, check of the document element. The order matters, because
 * the parse writes into the text buffer and the tree keeps pointers to it. Every failed step
 * throws DocumentError, so a constructed object has a root.
 */
#include "money/xmlimport/MoneyDataDocument.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <system_error>

#include "common/text/Codec.h"
#include "common/text/TextCase.h"

namespace money {

namespace fs = std::filesystem;

namespace {

// A document larger than this is refused rather than read into memory.
constexpr std::uintmax_t kMaxDocumentBytes = 512u * 1024u * 1024u;

// The bytes of `file` as they stand. It is read to its end, so a pipe works
// too (the run waits for its writer).
std::string readBytes(const fs::path& file) {
    const auto cannotRead = [&] {
        return DocumentError("Dokument " + file.string() + " nelze načíst.");
    };
    const auto tooLarge = [&] {
        return DocumentError("Dokument " + file.string() + " je příliš velký.");
    };
    std::error_code error;
    std::ifstream in;
    if (!fs::is_directory(file, error)) {
        in.open(file, std::ios::binary);
    }
    if (!in.is_open()) {
        throw cannotRead();
    }
    std::string bytes;
    // A pipe has no size, so the error skips this early check and the loop below enforces the
    // limit.
    if (const std::uintmax_t size = fs::file_size(file, error); !error) {
        if (size > kMaxDocumentBytes) {
            throw tooLarge();
        }
        bytes.reserve(static_cast<std::size_t>(size));
    }
    std::array<char, 64 * 1024> chunk{};
    // The last read usually comes up short and fails, yet its bytes count: 100000 bytes arrive as
    // 65536, then 34464.
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
        bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > kMaxDocumentBytes) {
            throw tooLarge();
        }
    }
    if (in.bad()) {
        throw cannotRead();
    }
    return bytes;
}

}  // namespace

bool declaresWindows1250(std::string_view text) {
    // Without a ">" npos + 1 wraps to 0, the declaration is empty and the text counts as UTF-8.
    const std::string declaration = velorin::foldCase(text.substr(0, text.find('>') + 1));
    return declaration.find("windows-1250") != std::string::npos;
}

MoneyDataDocument::MoneyDataDocument(const fs::path& file) : text_(readBytes(file)) {
    if (declaresWindows1250(text_)) {
        text_ = velorin::fromWin1250(text_);
    }
    // Replacing text_ after this call would leave the nodes dangling.
    const pugi::xml_parse_result parsed = document_.load_buffer_inplace(
        text_.data(), text_.size(), pugi::parse_default | pugi::parse_embed_pcdata,
        pugi::encoding_utf8);
    if (!parsed) {
        throw DocumentError("Dokument " + file.string() + " nelze načíst: " + parsed.description() +
                            " (pozice " + std::to_string(parsed.offset) + ").");
    }
    if (!root()) {
        throw DocumentError("Dokument " + file.string() + " není dokumentem MoneyData.");
    }
}

}  // namespace money
