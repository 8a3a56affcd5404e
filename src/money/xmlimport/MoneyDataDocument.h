// The MoneyData document of an import, read whole: windows-1250 when its
// declaration says so, otherwise UTF-8. Its text and its tree live in memory
// of its own (see DocumentArena); texts of elements are kept as their values
// (no node of their own), which halves the tree.
#pragma once

#include <filesystem>
#include <pugixml.hpp>
#include <stdexcept>

#include "common/platform/LargeBlock.h"
#include "money/xmlimport/DocumentArena.h"

namespace money {

// Why a document cannot be imported, in the words of the report.
class DocumentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class MoneyDataDocument {
  public:
    // Reads and parses `file`; throws DocumentError.
    explicit MoneyDataDocument(const std::filesystem::path& file);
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
