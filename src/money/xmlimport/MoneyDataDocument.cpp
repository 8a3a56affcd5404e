#include "money/xmlimport/MoneyDataDocument.h"

#include <fstream>
#include <string>
#include <string_view>

#include "common/text/Codec.h"
#include "common/text/TextCase.h"

namespace money {

namespace fs = std::filesystem;

namespace {

// A document larger than this is refused rather than read into memory.
constexpr std::uintmax_t kMaxDocumentBytes = 512u * 1024u * 1024u;

bool declaresWindows1250(std::string_view text) {
    const std::string declaration = velorin::foldCase(text.substr(0, text.find('>') + 1));
    return declaration.find("windows-1250") != std::string::npos;
}

}  // namespace

MoneyDataDocument::MoneyDataDocument(const fs::path& file) {
    const std::string cannotRead = "Dokument " + file.string() + " nelze načíst";
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) {
        throw DocumentError(cannotRead + ".");
    }
    if (size > kMaxDocumentBytes) {
        throw DocumentError("Dokument " + file.string() + " je příliš velký.");
    }
    std::ifstream in(file, std::ios::binary);
    text_ = velorin::LargeBlock(static_cast<std::size_t>(size));
    in.read(text_.data(), static_cast<std::streamsize>(size));
    if (!in && !in.eof()) {
        throw DocumentError(cannotRead + ".");
    }
    std::size_t length = static_cast<std::size_t>(in.gcount());
    if (const std::string_view raw(text_.data(), length); declaresWindows1250(raw)) {
        velorin::LargeBlock converted(velorin::utf8LengthOfWin1250(raw));
        velorin::fromWin1250(raw, converted.data());
        length = converted.size();
        text_ = std::move(converted);
    }
    const DocumentArena::Use use(arena_);
    const pugi::xml_parse_result parsed = document_.load_buffer_inplace(
        text_.data(), length, pugi::parse_default | pugi::parse_embed_pcdata, pugi::encoding_utf8);
    if (!parsed) {
        throw DocumentError(cannotRead + ": " + parsed.description() + " (pozice " +
                            std::to_string(parsed.offset) + ").");
    }
    if (!root()) {
        throw DocumentError("Dokument " + file.string() + " není dokumentem MoneyData.");
    }
}

}  // namespace money
