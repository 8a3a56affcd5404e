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
constexpr std::uintmax_t kMaxDocumentBytes = 512u * 1024u * 1024u;

bool declaresWindows1250(std::string_view text) {
    const std::string declaration = velorin::foldCase(text.substr(0, text.find('>') + 1));
    return declaration.find("windows-1250") != std::string::npos;
}

// The file's text in UTF-8, in a block of its own to be parsed in place (the
// file's mapping is gone before the parse begins).
bool readAsUtf8(const fs::path& file, velorin::LargeBlock& text, std::size_t& length) {
    const velorin::MappedFile mapped(file);
    if (!mapped.ok()) {
        return false;
    }
    const std::string_view raw = mapped.bytes();
    if (declaresWindows1250(raw)) {
        // Room for the longest conversion (three bytes a byte): pages never
        // written are never taken, and the text is not counted first.
        text = velorin::LargeBlock(raw.size() * 3);
        length = static_cast<std::size_t>(velorin::fromWin1250(raw, text.data()) - text.data());
    } else {
        length = raw.size();
        text = velorin::LargeBlock(length);
        std::copy(raw.begin(), raw.end(), text.data());
    }
    return true;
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
    std::size_t length = 0;
    if (!readAsUtf8(file, text_, length)) {
        throw DocumentError(cannotRead + ".");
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
