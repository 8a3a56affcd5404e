// What each module installs into a Money folder: its programs and the
// folders of files that ship with them, each with its place in the
// installation set (beside the setup program) and in the Money folder.
// A new program of a module is one more line in its list.
#pragma once

#include <string>
#include <vector>

namespace velorin::installer {

enum class Module { Central, Shop };

enum class ItemKind {
    Program,     // an executable (".exe" added on Windows); missing ones are reported
    Folder,      // every file of a shipped folder; absent folders are skipped
    File,        // one shipped file; skipped when absent
    WorkFolder,  // a folder the module's programs work in, made (empty) when missing
};

struct ModuleItem {
    ItemKind kind;
    std::string source;  // relative to the installation set
    std::string target;  // relative to the Money folder
};

// "[Skladová centrála]" or "[Prodejna]".
std::string ModuleName(Module module);

// "velsetc" or "velsetp" (".exe" on Windows).
std::string SetupProgramName(Module module);

const std::vector<ModuleItem>& ModuleItems(Module module);

// The file name of a program on this platform.
std::string ExecutableName(const std::string& program);

}  // namespace velorin::installer
