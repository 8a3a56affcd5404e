#include "installer/ModuleFiles.h"

namespace velorin::installer {

std::string ModuleName(Module module) {
    return module == Module::Central ? "[Skladová centrála]" : "[Prodejna]";
}

std::string ExecutableName(const std::string& program) {
#ifdef _WIN32
    return program + ".exe";
#else
    return program;
#endif
}

std::string SetupProgramName(Module module) {
    return ExecutableName(module == Module::Central ? "velsetc" : "velsetp");
}

const std::vector<ModuleItem>& ModuleItems(Module module) {
    // The launchers live in the Money folder; the central bridge in its
    // subfolder "VLN_CEN" with its print templates, the shop bridge beside
    // its launcher with its own folder "Vln_prod". Each program's help and
    // Qt's Czech texts lie beside the program.
    static const std::vector<ModuleItem> central{
        {ItemKind::Program, "vlrcrun", "vlrcrun"},
        {ItemKind::Program, "vlrcen", "VLN_CEN/vlrcen"},
        {ItemKind::Folder, "PrintFrm", "VLN_CEN/PrintFrm"},
        {ItemKind::Folder, "napoveda/vlrcen", "VLN_CEN/napoveda/vlrcen"},
        {ItemKind::File, "insmon.html", "VLN_CEN/insmon.html"},
        {ItemKind::Folder, "translations", "VLN_CEN/translations"},
        {ItemKind::Folder, "translations", "translations"},
    };
    static const std::vector<ModuleItem> shop{
        {ItemKind::Program, "vlrprun", "vlrprun"},
        {ItemKind::Program, "vlrprod", "vlrprod"},
        {ItemKind::Folder, "Vln_prod", "Vln_prod"},
        {ItemKind::Folder, "napoveda/vlrprod", "napoveda/vlrprod"},
        {ItemKind::Folder, "napoveda/vlrprun", "napoveda/vlrprun"},
        {ItemKind::File, "insmon.html", "insmon.html"},
        {ItemKind::Folder, "translations", "translations"},
        // The launcher starts the shop bridge in it.
        {ItemKind::WorkFolder, "", "Vln_prod"},
    };
    return module == Module::Central ? central : shop;
}

}  // namespace velorin::installer
