#include "money/xmlimport/MoneyDataDocument.h"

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

// The bytes of `file` as they stand.
std::string readBytes(const fs::path& file) {
    const auto cannotRead = [&] {
        return DocumentError("Dokument " + file.string() + " nelze načíst.");
    };
    std::error_code error;
    if (!fs::is_regular_file(file, error)) {
        throw cannotRead();
    }
    const std::uintmax_t size = fs::file_size(file, error);
    if (error) {
        throw cannotRead();
    }
    if (size > kMaxDocumentBytes) {
        throw DocumentError("Dokument " + file.string() + " je příliš velký.");
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::ifstream in(file, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!in) {
        throw cannotRead();
    }
    return bytes;
}

}  // namespace

bool declaresWindows1250(std::string_view text) {
    const std::string declaration = velorin::foldCase(text.substr(0, text.find('>') + 1));
    return declaration.find("windows-1250") != std::string::npos;
}

MoneyDataDocument::MoneyDataDocument(const fs::path& file) : text_(readBytes(file)) {
    if (declaresWindows1250(text_)) {
        text_ = velorin::fromWin1250(text_);
    }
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
