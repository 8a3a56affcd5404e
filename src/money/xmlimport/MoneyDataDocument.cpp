#include "money/xmlimport/MoneyDataDocument.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/platform/MappedFile.h"
#include "common/text/Codec.h"
#include "common/text/TextCase.h"

namespace money {

namespace fs = std::filesystem;

namespace {

// A document larger than this is refused rather than read into memory.
constexpr std::size_t kMaxDocumentBytes = 512u * 1024u * 1024u;

// The text in UTF-8, in a block of its own to be parsed in place; its
// length in `length`.
velorin::LargeBlock readAsUtf8(std::string_view raw, std::size_t& length) {
    if (declaresWindows1250(raw)) {
        // Room for the longest conversion (three bytes a byte): pages never
        // written are never taken, and the text is not counted first.
        velorin::LargeBlock text(raw.size() * 3);
        length = static_cast<std::size_t>(velorin::fromWin1250(raw, text.data()) - text.data());
        return text;
    }
    length = raw.size();
    velorin::LargeBlock text(length);
    std::copy(raw.begin(), raw.end(), text.data());
    return text;
}

}  // namespace

bool declaresWindows1250(std::string_view text) {
    const std::string declaration = velorin::foldCase(text.substr(0, text.find('>') + 1));
    return declaration.find("windows-1250") != std::string::npos;
}

std::string_view documentBytes(const velorin::MappedFile& mapped, const fs::path& file) {
    if (!mapped.ok()) {
        throw DocumentError("Dokument " + file.string() + " nelze načíst.");
    }
    if (mapped.bytes().size() > kMaxDocumentBytes) {
        throw DocumentError("Dokument " + file.string() + " je příliš velký.");
    }
    return mapped.bytes();
}

MoneyDataDocument::MoneyDataDocument(const fs::path& file, std::string_view raw) {
    std::size_t length = 0;
    text_ = readAsUtf8(raw, length);
    const DocumentArena::Use use(arena_);
    const pugi::xml_parse_result parsed = document_.load_buffer_inplace(
        text_.data(), length, pugi::parse_default | pugi::parse_embed_pcdata, pugi::encoding_utf8);
    if (!parsed) {
        throw DocumentError("Dokument " + file.string() + " nelze načíst: " + parsed.description() +
                            " (pozice " + std::to_string(parsed.offset) + ").");
    }
    if (!root()) {
        throw DocumentError("Dokument " + file.string() + " není dokumentem MoneyData.");
    }
}

}  // namespace money
