// The arguments of a console tool's command: positional ones, options with a
// value ("--name value" or "--name=value", every value of a repeated option
// kept) and switches ("--name", or "--name=yes" / "--name=no").
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velorin {

// The options a command takes; anything else that starts with "--" is refused.
struct OptionTable {
    std::vector<std::string> withValue;
    std::vector<std::string> switches;
};

class CommandLine {
  public:
    std::vector<std::string> positional;

    // The last value given, or nothing when the option is absent.
    std::optional<std::string> value(const std::string& name) const;
    // Every value given, in order.
    std::vector<std::string> values(const std::string& name) const;
    // The last value; a UsageError "missing NAME" when absent.
    std::string required(const std::string& name) const;
    // The last setting of a switch, or nothing when it is absent.
    std::optional<bool> flag(const std::string& name) const;
    // The only positional argument; a UsageError "expected WHAT" otherwise.
    const std::string& onePositional(const std::string& what) const;

  private:
    friend CommandLine parseCommandLine(const std::vector<std::string>&, const OptionTable&);
    std::map<std::string, std::vector<std::string>> values_;
    std::map<std::string, bool> switches_;
};

// Throws UsageError for an unknown option, an option without its value and a
// switch set to anything but yes/no (1/0, true/false; any letter case).
CommandLine parseCommandLine(const std::vector<std::string>& arguments, const OptionTable& options);

}  // namespace velorin
