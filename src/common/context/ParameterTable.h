// The plug-in parameter table (`mtParametry`) and the parser of the parameter
// string "?NAME=value?NAME..." that the accounting system (or a launcher)
// passes on a bridge's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velorin {

class ParameterTable {
  public:
    struct Row {
        std::string Nazev;    // name, upper case, without the leading "?"
        std::string Hodnota;  // value as passed, at most 255 characters
    };

    void clear() { rows_.clear(); }
    void append(std::string name, std::string value);
    // First row whose name matches, ignoring case.
    const Row* find(const std::string& name) const;
    bool contains(const std::string& name) const { return find(name) != nullptr; }
    std::optional<std::string> value(const std::string& name) const;
    const std::vector<Row>& rows() const { return rows_; }

  private:
    std::vector<Row> rows_;
};

// Appends the items of `text` to `table`, after the rows already there. Text
// outside the items is ignored; a value may hold "=" and "?" but ends at its
// own closing marker.
void ParseParameterString(std::string text, ParameterTable& table);

// The command-line arguments joined into one string, each followed by a blank.
std::string JoinArguments(const std::vector<std::string>& arguments);

}  // namespace velorin
