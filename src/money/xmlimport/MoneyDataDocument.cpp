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
// length in `length`. Room for the longest conversion (three bytes a byte):
// pages never written are never taken, and the text is not counted first.
velorin::LargeBlock readAsUtf8(std::string_view raw, std::size_t& length) {
    const bool windows1250 = declaresWindows1250(raw);
    velorin::LargeBlock text(raw.size() * (windows1250 ? 3 : 1));
    length = static_cast<std::size_t>(putAsUtf8(raw, windows1250, text.data()) - text.data());
    return text;
}

}  // namespace

bool declaresWindows1250(std::string_view text) {
    const std::string declaration = velorin::foldCase(text.substr(0, text.find('>') + 1));
    return declaration.find("windows-1250") != std::string::npos;
}

char* putAsUtf8(std::string_view raw, bool windows1250, char* out) {
    if (windows1250) {
        return velorin::fromWin1250(raw, out);
    }
    std::copy(raw.begin(), raw.end(), out);
    return out + raw.size();
}

bool parseInPlace(pugi::xml_document& document, DocumentArena& arena, char* text,
                  std::size_t length, pugi::xml_parse_result* result) {
    document.reset();
    const DocumentArena::Use use(arena);
    const pugi::xml_parse_result parsed = document.load_buffer_inplace(
        text, length, pugi::parse_default | pugi::parse_embed_pcdata, pugi::encoding_utf8);
    if (result != nullptr) {
        *result = parsed;
    }
    return static_cast<bool>(parsed);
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
    pugi::xml_parse_result parsed;
    if (!parseInPlace(document_, arena_, text_.data(), length, &parsed)) {
        throw DocumentError("Dokument " + file.string() + " nelze načíst: " + parsed.description() +
                            " (pozice " + std::to_string(parsed.offset) + ").");
    }
    if (!root()) {
        throw DocumentError("Dokument " + file.string() + " není dokumentem MoneyData.");
    }
}

}  // namespace money
