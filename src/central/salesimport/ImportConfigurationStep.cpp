/*
 * Prepares Money's XML import: copies the chosen processing configuration into the import folder,
 * then creates or refreshes the record that points to it, and builds the command line that names
 * that record. The three parts are tied by fixed texts: the record's key "I" and "#P" returns in
 * the command line, and its CmdCfg path ends in the name of the copied file. The copy comes first,
 * so a missing folder or a failed copy leaves the record untouched.
 */
#include "central/salesimport/ImportConfigurationStep.h"

#include "bridge/transfer/ReplacingCopy.h"
#include "common/context/MoneyTableOpening.h"
#include "common/platform/FileNames.h"

namespace velorin::central {

namespace fs = std::filesystem;

namespace {

void hideWorking(Reporter& reporter) {
    reporter.ui().showWorking(false, "", false);
}

}  // namespace

Outcome WriteImportConfiguration(const MoneySession& session, bool updateAddresses) {
    // The folder has to exist already; it is not created here, and its absence is reported as a
    // missing XMLDE installation.
    const fs::path wanted =
        fs::path(session.context.dataRoot) / "XMLDE" / "Config" / "Command" / "Import";
    const auto folder = FileNames::findExistingPath(wanted);
    if (!folder || !fs::is_directory(*folder)) {
        hideWorking(session.reporter);
        session.reporter.ReportError(
            "Nebyla nalezena složka " + FileNames::withTrailingSeparator(wanted).string() +
                "\r\rNa vašem počítači zřejmě není nainstalován XMLDE - spusťte instalátor Money "
                "a nainstalujte ze seznamu položku \"Společné databáze\" včetně komponenty MS XML "
                "Parser.",
            MessageBoxType::Error);
        return Outcome::Failed;
    }
    const fs::path source = fs::path(session.context.printTemplatesFolder) /
                            (updateAddresses ? "_#P_UPDADR.def" : "_#P_NOUPDADR.def");
    // Built on the folder as it was found on disk, not on the wanted spelling. Both templates are
    // copied to the same target name, so the last run's choice is the one in force.
    const fs::path target = FileNames::pathForWriting(*folder / kProcessingConfigName);
    // A template that is not found is still passed on under its plain path, so its absence comes
    // out as a copy failure with the report below.
    if (!CopyReplacing(FileNames::findExistingPath(source).value_or(source), target)) {
        hideWorking(session.reporter);
        session.reporter.ReportError(CopyFailureText(source, target), MessageBoxType::Error);
        return Outcome::Failed;
    }

    session.tables.closeAll();
    const std::string path = session.context.agendaFolder + "XMLSEZEI";
    if (failed(OpenMoneyTable(session.tables, 0, path, "Cislo", session.reporter))) {
        return Outcome::Failed;
    }
    money::TBFTable& t = session.tables[0];
    try {
        // Has to run while the "Cislo" index is active, where the last record carries the highest
        // number: after 14 the next is 15, and a table without a last record starts at 1. Once the
        // index is changed, Last would follow type and abbreviation instead.
        const int next = t.Last() == money::kStatusOk ? t.Value("Cislo").toInt() + 1 : 1;
        if (t.SetIndex("Typ+Zkratka") != money::kStatusOk) {
            session.tables.closeAll();
            hideWorking(session.reporter);
            session.reporter.ReportError("Nastala chyba při nastavení indexu v " + path + ".DAT",
                                         MessageBoxType::Error);
            return Outcome::Failed;
        }
        // An existing record is overwritten in place and keeps its number; `next` is used only for
        // an appended one. Repeated runs therefore do not pile up records.
        if (t.SeekKeys({"I", "#P"}) != money::kStatusFound) {
            t.Append();
            t.SetFieldValue("Cislo", next);
        }
        t.SetFieldValue("Typ", "I");
        t.SetFieldValue("Zkratka", "#P");
        t.SetFieldValue("Popis", "Import off-line prodejek Money S3 KASA");
        t.SetFieldValue("CSW", true);
        // Cleared explicitly, because a record found by the seek may still hold earlier values in
        // these fields.
        for (const char* empty : {"Document", "Exec", "PreExec", "Schema", "Transform", "Preview",
                                  "DataCfg", "RptSchema", "RptTrans"}) {
            t.SetFieldValue(empty, "");
        }
        // Must name the file written above as kProcessingConfigName; changing one without the
        // other leaves the record pointing at a different file.
        t.SetFieldValue("CmdCfg", "XMLDE\\Config\\Command\\Import\\#P_KonfigZpracImport.xml");
        t.SetFieldValue("GenRpt", true);
        t.SetFieldValue("Report", "XMLDE\\documents\\report\\Skl_Report.xml");
        t.SetFieldValue("RptPrev", "XMLDE\\Templates\\preview\\_Report.xslt");
        t.SetFieldValue("RptShowRep", "N");
        for (const char* no : {"TrackMsg", "AddNo", "AddDate", "AddTime", "UniqueName"}) {
            t.SetFieldValue(no, false);
        }
        t.SetFieldValue("Digits", 0);
        t.SetFieldValue("Scope", 0);
        t.SetFieldValue("PO", true);
        if (t.Post() != money::kStatusOk) {
            ReportPostFailure(session.tables, path, session.reporter);
            return Outcome::Failed;
        }
    } catch (const std::exception&) {
        ReportPostFailure(session.tables, path, session.reporter);
        return Outcome::Failed;
    }
    session.tables.closeAll();
    return Outcome::Done;
}

std::string MoneyImportParameters(const CentralContext& context, const fs::path& reportFile,
                                  const fs::path& xmlFile, bool maskPassword) {
    // A set password always shows as five asterisks, so its length is not revealed either; an
    // empty one stays empty, which lets a message show that none was given.
    const std::string password = maskPassword
                                     ? std::string(context.userPassword.empty() ? 0 : 5, '*')
                                     : context.userPassword;
    // "I#P" joins the Typ and Zkratka of the record written by WriteImportConfiguration. The two
    // file paths are quoted because they may contain spaces.
    return "/eXXXML /fcI#P /ftD /fw- /fr\"" + reportFile.string() + "\" /a" + context.agendaCode +
           " /r" + context.yearCode + " /p" + password + " /fmE /ff\"" + xmlFile.string() + "\"";
}

}  // namespace velorin::central
