/*
 * Installs a module in two phases driven by one plan of source and target files.
 * InstallModuleFiles checks the target folder, builds the plan from ModuleItems, copies each file
 * under a staging name and then renames the staged files into place. A copy error stops the run
 * and removes the staged files, while a rename error affects only its own file. The outcome
 * gathers in an InstallReport, which text() turns into the message for the user.
 */
#include "installer/ModuleInstall.h"

#include "common/platform/FileNames.h"

namespace velorin::installer {

namespace fs = std::filesystem;

namespace {

constexpr const char* kStagingSuffix = ".velset-new";

// `target` stays empty while the plan is built and is filled from `shown` before copying starts.
struct PlannedFile {
    fs::path source;
    fs::path target;
    std::string shown;  // relative to the Money folder, "/" separated
};

// Keeps the subfolder structure: with the target "VLN_CEN/PrintFrm", a file "a/b.txt" inside the
// source folder is planned as "VLN_CEN/PrintFrm/a/b.txt".
void planFolder(const ModuleItem& item, const fs::path& source, std::vector<PlannedFile>& plan) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) {
            continue;
        }
        const fs::path relative = fs::relative(it->path(), source);
        plan.push_back({it->path(), {}, (fs::path(item.target) / relative).generic_string()});
    }
}

// The staged name lies in the target's own folder, so the later rename stays within one directory
// and needs no second copy of the data.
fs::path staged(const fs::path& target) {
    return fs::path(target.string() + kStagingSuffix);
}

// Removes the staged files of the first `count` plan entries; one that was never created is no
// error.
void removeStaged(const std::vector<PlannedFile>& plan, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::error_code ec;
        fs::remove(staged(plan[i].target), ec);
    }
}

}  // namespace

InstallReport InstallModuleFiles(Module module, const fs::path& sourceFolder,
                                 const fs::path& moneyFolder) {
    InstallReport report;
    std::error_code ec;
    if (!fs::is_directory(moneyFolder, ec)) {
        report.error = "Složka " + moneyFolder.string() + " neexistuje.";
        return report;
    }
    // Requires the marker file before anything is written, so a mistyped folder does not receive
    // the module.
    if (!FileNames::existsIgnoreCase(moneyFolder / "MonS3.ini")) {
        report.error = "Ve složce " + moneyFolder.string() +
                       " není soubor MonS3.ini - nejde o složku programu Money S3.";
        return report;
    }

    std::vector<PlannedFile> plan;
    // Counts the programs the module should have, found or not, for comparison with the missing
    // ones below.
    std::size_t programs = 0;
    for (const ModuleItem& item : ModuleItems(module)) {
        if (item.kind == ItemKind::Program) {
            ++programs;
            const fs::path source = sourceFolder / ExecutableName(item.source);
            if (!fs::is_regular_file(source, ec)) {
                report.missing.push_back(ExecutableName(item.source));
                continue;
            }
            plan.push_back({source, {}, ExecutableName(item.target)});
        } else if (item.kind == ItemKind::File) {
            if (fs::is_regular_file(sourceFolder / item.source, ec)) {
                plan.push_back({sourceFolder / item.source, {}, item.target});
            }
        } else if (item.kind == ItemKind::Folder &&
                   fs::is_directory(sourceFolder / item.source, ec)) {
            planFolder(item, sourceFolder / item.source, plan);
        }
    }
    // Only a set without a single program is refused. If one of two is missing, the other is
    // installed and the missing one is listed in the report.
    if (report.missing.size() == programs) {
        report.error = "Ve složce " + sourceFolder.string() + " není žádný program modulu " +
                       ModuleName(module) + ".";
        return report;
    }
    for (PlannedFile& file : plan) {
        file.target = moneyFolder / file.shown;
    }

    // Everything is copied beside its target first; one failure undoes all.
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const PlannedFile& file = plan[i];
        std::error_code copyError;
        fs::create_directories(file.target.parent_path(), copyError);
        if (!copyError) {
            fs::copy_file(file.source, staged(file.target), fs::copy_options::overwrite_existing,
                          copyError);
        }
        if (copyError) {
            // The count is i + 1 because the failed copy may have left a partial staged file of
            // its own.
            removeStaged(plan, i + 1);
            report.error = "Soubor " + file.target.string() + " nelze zapsat (" +
                           copyError.message() + "). Nic nebylo nainstalováno.";
            return report;
        }
    }
    // From here on there is no undoing: a file that cannot be replaced keeps its old version, its
    // staged copy is deleted, and the loop goes on with the rest.
    for (const PlannedFile& file : plan) {
        std::error_code renameError;
        fs::rename(staged(file.target), file.target, renameError);
        if (renameError) {
            // Reusing renameError is harmless, as the branch is already chosen; the result of this
            // cleanup is ignored.
            fs::remove(staged(file.target), renameError);
            report.notReplaced.push_back(file.shown);
        } else {
            report.installed.push_back(file.shown);
        }
    }
    // Work folders belong to the module even while they hold no file.
    for (const ModuleItem& item : ModuleItems(module)) {
        if (item.kind == ItemKind::WorkFolder) {
            std::error_code folderError;
            fs::create_directories(moneyFolder / item.target, folderError);
        }
    }
    // Missing programs do not clear `ok`; only files that could not be replaced do.
    report.ok = report.notReplaced.empty();
    return report;
}

// A set `error` means nothing was installed, so the lists are left out. Otherwise `ok` selects the
// full or the partial heading, and empty problem lists add no section.
std::string InstallReport::text(Module module, const fs::path& moneyFolder) const {
    std::string out;
    if (!error.empty()) {
        return "Modul " + ModuleName(module) + " nebyl nainstalován.\r\r" + error;
    }
    out = (ok ? "Modul " + ModuleName(module) + " byl nainstalován do složky "
              : "Modul " + ModuleName(module) + " byl nainstalován jen zčásti do složky ") +
          moneyFolder.string() + ".\r\rNainstalované soubory:";
    for (const std::string& file : installed) {
        out += "\r  " + file;
    }
    if (!notReplaced.empty()) {
        out +=
            "\r\rTyto soubory nebylo možné nahradit (jsou zřejmě používány, ukončete "
            "program a spusťte instalaci znovu):";
        for (const std::string& file : notReplaced) {
            out += "\r  " + file;
        }
    }
    if (!missing.empty()) {
        out += "\r\rTyto programy modulu v instalační sadě chybí a nebyly nainstalovány:";
        for (const std::string& file : missing) {
            out += "\r  " + file;
        }
    }
    return out;
}

}  // namespace velorin::installer
