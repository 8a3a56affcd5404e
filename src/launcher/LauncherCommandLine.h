// The launchers' command line: "/NAME value" items, names without regard to
// letter case. A name counts where it stands at the start of the line or after
// a blank and is followed by a blank or the end; its value is the text up to
// the next such parameter name, trimmed. So a value may hold slashes (Linux
// paths, "C:/export/file.S3P") and blanks; only a value that is a lone known
// parameter name cannot be passed.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velorin::launcher {

class LauncherCommandLine {
  public:
    explicit LauncherCommandLine(const std::vector<std::string>& arguments);

    // Every argument followed by one blank.
    const std::string& text() const { return text_; }
    bool empty() const { return arguments_ == 0; }

    // `GetParam`: whether "/" + name was given (the first occurrence counts)
    // and its value in the command line's letter case.
    bool GetParam(const std::string& name, std::string* value = nullptr) const;
    std::optional<std::string> value(const std::string& name) const;

    // The names the launchers know, without the slash.
    static const std::vector<std::string>& knownNames();

  private:
    // Position of the "/" of the first occurrence of the name at or after
    // `from`; npos when none.
    std::size_t find(const std::string& name, std::size_t from) const;

    std::string text_;
    std::size_t arguments_ = 0;
};

}  // namespace velorin::launcher
