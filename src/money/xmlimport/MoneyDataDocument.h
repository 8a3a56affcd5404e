// The MoneyData document of an import, parsed whole: windows-1250 when its
// declaration says so, otherwise UTF-8. Its text and its tree live in memory
// of its own (see DocumentArena); texts of elements are kept as their values
// (no node of their own), which halves the tree.
#pragma once

#include <filesystem>
#include <pugixml.hpp>
#include <stdexcept>
#include <string_view>

#include "common/platform/LargeBlock.h"
#include "common/platform/MappedFile.h"
#include "money/xmlimport/DocumentArena.h"

namespace money {

// Why a document cannot be imported, in the words of the report.
class DocumentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The bytes of the document `file` mapped in `mapped`; throws DocumentError
// when it could not be read or is too large to import.
std::string_view documentBytes(const velorin::MappedFile& mapped,
                               const std::filesystem::path& file);

// Whether the XML declaration at the start of `text` names windows-1250.
bool declaresWindows1250(std::string_view text);

// `raw` in UTF-8 at `out` (room for three bytes a byte of windows-1250);
// returns the end of what was written.
char* putAsUtf8(std::string_view raw, bool windows1250, char* out);

// Parses `length` bytes of UTF-8 at `text` in place into `document` (emptied
// first), its pages from `arena`, texts of elements kept as their values.
// False when the text does not parse; `result`, when given, says why.
bool parseInPlace(pugi::xml_document& document, DocumentArena& arena, char* text,
                  std::size_t length, pugi::xml_parse_result* result = nullptr);

class MoneyDataDocument {
  public:
    // Parses `raw`, the bytes of `file` (named in the errors); throws
    // DocumentError.
    MoneyDataDocument(const std::filesystem::path& file, std::string_view raw);
    MoneyDataDocument(const MoneyDataDocument&) = delete;
    MoneyDataDocument& operator=(const MoneyDataDocument&) = delete;

    // The document element "MoneyData".
    pugi::xml_node root() const { return document_.child("MoneyData"); }

  private:
    // In this order: the tree points into the text, and its pages are the arena's.
    DocumentArena arena_;
    velorin::LargeBlock text_;
    pugi::xml_document document_;
};

}  // namespace money
