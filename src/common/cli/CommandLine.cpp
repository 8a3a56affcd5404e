/*
 * Sorts a command's arguments, in one pass from left to right, into positional ones, option values
 * and switch settings, which the query methods then read. The option table decides how each name
 * is treated, and so whether it takes up the argument after it. Parsing stops with a UsageError at
 * the first argument that does not fit. A missing option or a wrong count of positional arguments
 * shows up only when the command asks through required() or onePositional().
 */
#include "common/cli/CommandLine.h"

#include <algorithm>

#include "common/cli/UsageError.h"
#include "common/text/TextCase.h"

namespace velorin {

namespace {

bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool switchSetting(const std::string& name, const std::string& text) {
    const std::string folded = foldCase(text);
    if (folded == "yes" || folded == "1" || folded == "true") {
        return true;
    }
    if (folded == "no" || folded == "0" || folded == "false") {
        return false;
    }
    throw UsageError(name + " takes =yes or =no");
}

}  // namespace

std::optional<std::string> CommandLine::value(const std::string& name) const {
    const auto it = values_.find(name);
    // A name enters values_ only together with a value, so a list found here has at least one
    // element and back() is valid.
    return it == values_.end() ? std::nullopt : std::optional(it->second.back());
}

std::vector<std::string> CommandLine::values(const std::string& name) const {
    const auto it = values_.find(name);
    return it == values_.end() ? std::vector<std::string>{} : it->second;
}

std::string CommandLine::required(const std::string& name) const {
    auto given = value(name);
    if (!given) {
        throw UsageError("missing " + name);
    }
    return *given;
}

std::optional<bool> CommandLine::flag(const std::string& name) const {
    const auto it = switches_.find(name);
    return it == switches_.end() ? std::nullopt : std::optional(it->second);
}

const std::string& CommandLine::onePositional(const std::string& what) const {
    if (positional.size() != 1) {
        throw UsageError("expected " + what);
    }
    return positional.front();
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments,
                             const OptionTable& options) {
    CommandLine command;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Only a leading "--" marks an option, so "-5" or "-x" is positional.
        if (argument.rfind("--", 0) != 0) {
            command.positional.push_back(argument);
            continue;
        }
        const std::size_t equals = argument.find('=');
        // The first "=" splits the argument: "--out=a=b" gives the name "--out" and the value
        // "a=b". Without "=", equals is npos and the whole argument is the name.
        const std::string name = argument.substr(0, equals);
        const bool joined = equals != std::string::npos;
        if (listed(options.withValue, name)) {
            if (joined) {
                command.values_[name].push_back(argument.substr(equals + 1));
            } else if (i + 1 < arguments.size()) {
                // The next argument becomes the value even when it starts with "--"; advancing i
                // here keeps the loop from reading it a second time.
                command.values_[name].push_back(arguments[++i]);
            } else {
                throw UsageError(name + " needs a value");
            }
        } else if (listed(options.switches, name)) {
            // A bare switch counts as true. joined has to be tested first, because npos + 1 wraps
            // to 0 and the whole argument would be read as the setting.
            command.switches_[name] = !joined || switchSetting(name, argument.substr(equals + 1));
        } else {
            throw UsageError("unknown option " + argument);
        }
    }
    return command;
}

}  // namespace velorin
