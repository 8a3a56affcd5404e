// The MoneyData document of an import, read and parsed whole: windows-1250
// when its declaration says so, otherwise UTF-8. Texts of elements are kept
// as their values (no node of their own), which halves the tree.
#pragma once

#include <filesystem>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace money {

// Why a document cannot be imported, in the words of the report.
class DocumentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Whether the XML declaration at the start of `text` names windows-1250.
bool declaresWindows1250(std::string_view text);

class MoneyDataDocument {
  public:
    // Reads and parses `file`; throws DocumentError when it cannot be read,
    // is too large to import, does not parse or is no MoneyData document.
    explicit MoneyDataDocument(const std::filesystem::path& file);
    MoneyDataDocument(const MoneyDataDocument&) = delete;
    MoneyDataDocument& operator=(const MoneyDataDocument&) = delete;

    // The document element "MoneyData".
    pugi::xml_node root() const { return document_.child("MoneyData"); }
    // Its (first) receipt list "SeznamProdejka"; an empty node when it has none.
    pugi::xml_node receipts() const { return root().child("SeznamProdejka"); }

  private:
    std::string text_;  // the document in UTF-8, parsed in place: the tree points into it
    pugi::xml_document document_;
};

}  // namespace money
