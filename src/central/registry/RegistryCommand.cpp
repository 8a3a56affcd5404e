/*
 * Runs one shop registry command per call. The arguments are parsed, then a tool object checks the
 * verb and folders, signs the user in, loads the registry and hands over to the verb's handler.
 * Reading commands need only the sign-in, while adding, editing and deleting also ask for full
 * rights. A card is changed in memory from the options given, validated as a whole and only then
 * written and saved, so a refused option leaves the saved registry as it was. Results go to the
 * output stream, refusals to the error stream, and the outcome becomes the exit code.
 */
#include "central/registry/RegistryCommand.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <random>
#include <stdexcept>

#include "bridge/AccessRights.h"
#include "central/CentralContext.h"
#include "central/ShopRegistry.h"
#include "central/registry/MoneyCodeLists.h"
#include "central/registry/ServerFiles.h"
#include "central/registry/ShopCard.h"
#include "central/registry/ShopChecks.h"
#include "central/registry/ShopStatus.h"
#include "common/cli/CommandLine.h"
#include "common/cli/NumberArgument.h"
#include "common/cli/UsageError.h"
#include "common/context/AccountingYears.h"
#include "common/context/MoneyFolders.h"
#include "common/ini/IniFile.h"
#include "common/platform/FileNames.h"
#include "common/platform/PasswordInput.h"
#include "common/text/DateNumbers.h"
#include "common/text/TextCase.h"
#include "common/ui/ConsoleUserInterface.h"

namespace velorin::central {

namespace {

// The options of every command; anything else starting with "--" is refused.
const OptionTable kOptions = {
    .withValue = {"--year-dir", "--password", "--password-file", "--name", "--stores", "--groups",
                  "--series", "--folder", "--email", "--file", "--price-level", "--centre",
                  "--order", "--activity", "--quiet-days"},
    .switches = {"--only-groups", "--ftp", "--last-price", "--addresses", "--update-addresses",
                 "--no-address-edit", "--allow-negative", "--yes", "--json"},
};

// Trims each piece and drops empty ones: "1, 2,,3" gives "1", "2" and "3". An empty text gives an
// empty list, which applyStores and applyGroups turn into a cleared selection.
std::vector<std::string> splitComma(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        // After the last comma find returns npos, which min turns into the text's length. For
        // "1,2" the ends are 1 and 3 and start goes 0, 2, 4; being past the length 3, the 4 ends
        // the loop.
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string item = trim(text.substr(start, end - start));
        if (!item.empty()) {
            items.push_back(item);
        }
        start = end + 1;
    }
    return items;
}

// A folder of its own for reading the descriptors of waiting files, removed
// with everything in it.
struct TempFolderGuard {
    // Tries up to 1000 random names. path stays empty if no folder could be made, so code that
    // uses it has to reckon with an empty string.
    TempFolderGuard() {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        for (int n = 0; n < 1000 && path.empty(); ++n) {
            const std::filesystem::path candidate =
                base / ("vlrreg-" + std::to_string(std::random_device{}()));
            // create_directory returns false for a folder that already exists. Such a folder is
            // not taken over, as the destructor would then delete somebody else's files; another
            // number is tried instead.
            if (std::filesystem::create_directory(candidate, ec)) {
                path = candidate.string();
            }
        }
    }
    ~TempFolderGuard() {
        std::error_code ec;
        // An empty path means that nothing was created and nothing may be removed. The error code
        // overload keeps a file that cannot be deleted from raising a filesystem exception out of
        // the destructor.
        if (!path.empty()) {
            std::filesystem::remove_all(path, ec);
        }
    }
    // A copy would delete the folder at the end of its own life, while the other object may still
    // be using it.
    TempFolderGuard(const TempFolderGuard&) = delete;
    TempFolderGuard& operator=(const TempFolderGuard&) = delete;
    std::string path;
};

// The order of the tests decides: FTP wins if both flags are set, and a record with neither flag
// counts as email.
std::string deliveryText(const Record& record) {
    if (record.asBoolean("NahratNaFTP")) {
        return "ftp";
    }
    if (record.asBoolean("UlozitDoSl")) {
        return "folder " + record.asString("ExpSlozka");
    }
    return "email " + record.asString("EmailAdr");
}

// One object serves one command. run() fills context_, signIn() fills rights_ and the password,
// and the handlers build on both. The command line and the two streams are held by reference, so
// the caller must keep them alive as long as the tool.
class RegistryTool {
  public:
    // The registry is built with an empty folder because the agenda folder is known only after
    // run() has checked the arguments.
    RegistryTool(const CommandLine& command, std::ostream& out, std::ostream& err)
        : command_(command),
          out_(out),
          err_(err),
          ui_(err),
          reporter_("", ui_),
          tables_(3),
          registry_("", reporter_) {}

    // Usage is checked before the folder, the password and the registry, so a mistyped command is
    // refused before anyone is asked for a password. Usage errors are thrown to
    // RunRegistryCommand; other refusals come back as exit code 1.
    int run() {
        if (command_.positional.size() < 2) {
            throw UsageError("missing agenda folder or command");
        }
        const auto yearDir = command_.value("--year-dir");
        if (!yearDir) {
            throw UsageError("--year-dir is required");
        }
        context_.agendaFolder = WithTrailingSeparator(command_.positional[0]);
        context_.yearFolder = WithTrailingSeparator(*yearDir);
        context_.yearName = YearDisplayName(context_.yearFolder);
        context_.dataRoot = DeriveFromYearFolder(context_.yearFolder).dataRoot;
        const std::string verb = command_.positional[1];
        // The count includes the agenda folder and the verb, so "list" makes 2 and "show 7" makes
        // 3. An unknown verb is counted like one that takes an ID: without a third argument it is
        // reported as a wrong number of arguments, with one as an unknown command.
        const std::size_t expected = verb == "list" || verb == "add" || verb == "status" ? 2 : 3;
        if (command_.positional.size() != expected) {
            throw UsageError("wrong number of arguments for " + verb);
        }
        if (verb != "list" && verb != "show" && verb != "add" && verb != "edit" &&
            verb != "delete" && verb != "status") {
            throw UsageError("unknown command " + verb);
        }
        // Read for every verb, though only status uses it. The default passes through the same
        // reader as a typed value, hence the conversion to text; the limits given are 0 and
        // 100000.
        const int quietDays = readNumberArgument(
            command_.value("--quiet-days").value_or(std::to_string(kDefaultQuietDays)),
            "--quiet-days", 0, 100000);

        // An empty dataRoot means that the folder was not recognised as an accounting year. It has
        // to be caught here because the sign-in looks up the users under dataRoot.
        if (context_.dataRoot.empty()) {
            err_ << "Složka " << context_.yearFolder
                 << " není složkou účetního roku agendy (AGENDA.*/ROK.*).\n";
            return 1;
        }
        if (failed(signIn())) {
            return 1;
        }
        // The folder must be set before Load, since the constructor gave the registry an empty
        // one.
        registry_.setAgendaFolder(context_.agendaFolder);
        if (failed(registry_.Load())) {
            return 1;
        }

        if (verb == "list") {
            return list();
        }
        if (verb == "status") {
            return status(quietDays);
        }
        if (verb == "add") {
            return change(std::nullopt);
        }
        const int id = readNumberArgument(command_.positional[2], "shop ID");
        // Besides testing that the shop exists, this makes it the current record, which show() and
        // change() then read through current().
        if (!registry_.SelectShop(id)) {
            err_ << "Prodejna s ID " << id << " neexistuje.\n";
            return 1;
        }
        if (verb == "show") {
            return show();
        }
        if (verb == "edit") {
            return change(id);
        }
        return remove(id);
    }

  private:
    // Anyone may start this tool: where the accounting system has users, the
    // password must be one of theirs (the bridge trusts the accounting
    // system's own sign-in instead). It comes from --password-file (readable
    // by its owner only), --password, or the terminal.
    Outcome signIn() {
        std::optional<std::string> password = command_.value("--password");
        // A password file outranks --password when both are given. If the file cannot be used, the
        // sign-in fails instead of falling back to the other option.
        if (const auto file = command_.value("--password-file")) {
            std::string fromFile;
            const OutcomeText read = readOwnerOnlyPasswordFile(*file, fromFile);
            if (failed(read)) {
                err_ << read.error << "\n";
                return Outcome::Failed;
            }
            password = fromFile;
        }
        context_.userPassword = password.value_or("");
        // This check runs even without a password, because it also finds out whether the
        // accounting system has users at all. If it has none, the sign-in succeeds with the empty
        // password.
        if (failed(CheckAccessRights(context_.dataRoot, context_.userPassword, tables_, reporter_,
                                     rights_))) {
            return Outcome::Failed;
        }
        // The prompt appears only if no password was given. A wrong one from an option or a file
        // is refused at once, so a script is not left waiting at a prompt.
        if (rights_.anyUser && !rights_.userFound && !password) {
            context_.userPassword = readPasswordFromInput("Heslo: ").value_or("");
            if (failed(CheckAccessRights(context_.dataRoot, context_.userPassword, tables_,
                                         reporter_, rights_))) {
                return Outcome::Failed;
            }
        }
        if (rights_.anyUser && !rights_.userFound) {
            err_ << "CHYBA: neplatné nebo chybějící heslo.\n";
            return Outcome::Failed;
        }
        return Outcome::Done;
    }

    // Writes seven tab-separated columns per shop. Scripts may depend on their order, which the
    // usage text describes too.
    int list() {
        for (const Record& record : registry_.mtProdejny().records()) {
            out_ << record.asInteger("ID") << "\t" << record.asString("Nazev") << "\t"
                 << deliveryText(record) << "\t" << record.asInteger("PoslIDExp") << "\t"
                 << record.asInteger("PoslIDImp") << "\t" << record.asString("PoslExport") << "\t"
                 << record.asString("PoslImport") << "\n";
        }
        return 0;
    }

    // Exit 1 when any shop has gone quiet, so that a monitoring check fails.
    int status(int quietDays) {
        // Here --ftp asks for the server's file list, whereas with add and edit it chooses the
        // delivery. Left out or given as --ftp=no it is false, and the server is not contacted.
        const bool withServer = command_.flag("--ftp").value_or(false);
        std::vector<std::string> serverNames;
        // If the server's list cannot be read, no report is printed at all. Exit code 1 can
        // therefore mean a failure as well as a quiet shop.
        if (withServer &&
            failed(ListServerFiles(context_.settingsFile(), reporter_, serverNames))) {
            return 1;
        }
        const std::string centralGuid =
            IniFile(context_.settingsFile()).ReadString("MAIN", "GUIDCentraly", "");
        // Has to live until the rows are built, as ShopStatuses gets its path. The folder goes
        // when this method returns.
        TempFolderGuard scratch;
        // The null pointer says that the server was not asked. That differs from an empty list,
        // which says that it was asked and had no files.
        const std::vector<ShopStatusRow> rows =
            ShopStatuses(registry_.mtProdejny(), DateNumbers::now(), quietDays, centralGuid,
                         scratch.path, withServer ? &serverNames : nullptr);
        if (command_.flag("--json").value_or(false)) {
            PrintShopStatusJson(rows, quietDays, withServer, out_);
        } else {
            PrintShopStatusText(rows, withServer, out_);
        }
        return std::any_of(rows.begin(), rows.end(), [](const ShopStatusRow& r) { return r.quiet; })
                   ? 1
                   : 0;
    }

    int show() {
        const Record record = registry_.mtProdejny().current();
        for (const FieldDef& field : ShopRegistryLayout()) {
            std::string text = record.asString(field.name);
            // Line breaks inside a value become spaces, so that each field keeps to one output
            // line. A "\r\n" pair leaves two spaces.
            std::replace(text.begin(), text.end(), '\r', ' ');
            std::replace(text.begin(), text.end(), '\n', ' ');
            out_ << field.name << ": " << text << "\n";
        }
        return 0;
    }

    // Rights are checked before the confirmation, so a user without them gets the refusal and not
    // the warning. Without --yes nothing is deleted and the exit code is 1.
    int remove(int id) {
        if (failed(HasFullRights(rights_, reporter_))) {
            return 1;
        }
        if (!command_.flag("--yes").value_or(false)) {
            std::string warning = kDeleteShopWarning;
            // On a terminal a bare carriage return goes back to the start of the line, and the
            // next part of the warning would overwrite the one before it.
            std::replace(warning.begin(), warning.end(), '\r', '\n');
            err_ << warning << "\n(potvrďte volbou --yes)\n";
            return 1;
        }
        return succeeded(DeleteShopCard(registry_, id)) ? 0 : 1;
    }

    // Adds a card (no ID) or edits the card with the ID.
    int change(std::optional<int> id) {
        if (failed(HasFullRights(rights_, reporter_))) {
            return 1;
        }
        ShopCard card;
        if (id) {
            // Held as a separate record, so the loaders below keep working with this shop even if
            // the registry's current record moves.
            const Record record = registry_.mtProdejny().current();
            card = ReadShopCard(record);
            MemTable stores;
            MemTable groups;
            if (failed(LoadStoreFilter({context_, tables_, reporter_}, record, stores)) ||
                failed(LoadGroupFilter({context_, tables_, reporter_}, record, groups))) {
                return 1;
            }
            // The card must have its present stores and groups before the options are applied. An
            // edit without --stores then keeps them, and applyGroups can check new groups against
            // them.
            for (const Record& store : stores.records()) {
                card.stores.push_back({store.asInteger("Cislo"), store.asString("Nazev")});
            }
            for (const Record& group : groups.records()) {
                card.groups.push_back({group.asInteger("Cislo"), group.asInteger("CSkladu"),
                                       group.asString("Nazev")});
            }
        } else {
            card = NewShopCard(registry_);
        }
        if (failed(applyOptions(card))) {
            return 1;
        }
        const auto problem =
            ValidateShopCard(card, registry_.mtProdejny(), context_.yearName, id,
                             [this](CodeKind kind, const std::string& code) {
                                 return CodeExists({context_, tables_, reporter_}, kind, code);
                             });
        // CodeExists answers false both for an unknown code and for a table it could not open.
        // Testing the flag before the problem keeps a table failure from being followed by a
        // misleading message about the code.
        if (reporter_.errorFlag()) {
            return 1;  // a table failed during the lookups (reported)
        }
        if (problem) {
            err_ << problem->message << "\n";
            return 1;
        }
        // The lookups above may have moved the registry; the card must still be there.
        if (id && !registry_.SelectShop(*id)) {
            err_ << "Prodejna s ID " << *id << " neexistuje.\n";
            return 1;
        }
        // The last argument is true for a new card and false for an edit, which relies on the shop
        // selected just above.
        WriteShopCard(card, registry_.mtProdejny(), !id);
        if (failed(registry_.Save())) {
            return 1;
        }
        // Printed only after a successful save, so a script that reads the ID does not get one for
        // a card that was refused.
        if (!id) {
            out_ << card.ID << "\n";
        }
        return 0;
    }

    // Changes only what an option names, so an edit keeps the rest of the card. Switches have
    // three states: --last-price sets true, --last-price=no sets false, and leaving it out changes
    // nothing. The card belongs to change(), which drops it on failure.
    Outcome applyOptions(ShopCard& card) {
        if (auto v = command_.value("--name"))
            card.Nazev = *v;
        if (auto v = command_.value("--series"))
            card.CisRady = *v;
        if (auto v = command_.value("--file"))
            card.NazevSoub = *v;
        // These three codes are turned to upper case before they are checked, so "abc" is looked
        // up and stored as "ABC".
        if (auto v = command_.value("--centre"))
            card.Stredisko = upperCase(*v);
        if (auto v = command_.value("--order"))
            card.Zakazka = upperCase(*v);
        if (auto v = command_.value("--activity"))
            card.Cinnost = upperCase(*v);
        if (auto f = command_.flag("--only-groups"))
            card.CheckSkup = *f;
        if (auto f = command_.flag("--last-price"))
            card.ExpPoslNC = *f;
        if (auto f = command_.flag("--addresses"))
            card.ExpAdrFirem = *f;
        if (auto f = command_.flag("--update-addresses"))
            card.AktualAdres = *f;
        if (auto f = command_.flag("--no-address-edit"))
            card.ZakEditAdr = *f;
        if (auto f = command_.flag("--allow-negative"))
            card.SkladDoMinusu = *f;

        const auto folder = command_.value("--folder");
        const auto email = command_.value("--email");
        const bool ftp = command_.flag("--ftp").value_or(false);
        // Counts the ways of delivery chosen: --folder with --email makes 2 and is refused.
        // --ftp=no counts as 0, so on its own it leaves the card's delivery as it is.
        if ((folder ? 1 : 0) + (email ? 1 : 0) + (ftp ? 1 : 0) > 1) {
            throw UsageError("choose one of --folder, --ftp and --email");
        }
        if (folder) {
            card.delivery = Delivery::Folder;
            // The bridge may run from another folder: keep the folder absolute.
            std::error_code ec;
            const std::filesystem::path absolute = std::filesystem::absolute(*folder, ec);
            // If the absolute path cannot be worked out, the folder is kept as typed. Either way
            // trailing separators are cut off afterwards.
            card.ExpSlozka = ec ? *folder : absolute.string();
            card.ExpSlozka = FileNames::withoutTrailingSeparators(std::move(card.ExpSlozka));
        } else if (email) {
            card.delivery = Delivery::Email;
            card.EmailAdr = *email;
        } else if (ftp) {
            card.delivery = Delivery::Ftp;
        }

        // Stores come before groups because applyGroups accepts a group only if its store is
        // already on the card. So --groups 5$1 --stores 1 works in one command, whatever the order
        // typed.
        if (auto v = command_.value("--stores")) {
            if (failed(applyStores(card, *v)))
                return Outcome::Failed;
        }
        if (auto v = command_.value("--groups")) {
            if (failed(applyGroups(card, *v)))
                return Outcome::Failed;
        }
        if (auto v = command_.value("--price-level")) {
            if (failed(applyPriceLevel(card, upperCase(*v))))
                return Outcome::Failed;
        }
        return Outcome::Done;
    }

    // Stores as the store picker offers them: the central's own stores.
    Outcome applyStores(ShopCard& card, const std::string& text) {
        MemTable list;
        if (failed(LoadStoreList({context_, tables_, reporter_}, list))) {
            return Outcome::Failed;
        }
        // The option replaces the whole selection and does not add to it, so an edit has to name
        // the stores to keep as well.
        card.stores.clear();
        for (const std::string& item : splitComma(text)) {
            const int number = readNumberArgument(item, "store");
            if (!list.locate("Cislo", FieldValue(std::int32_t{number}))) {
                err_ << "Sklad " << number << " v Money neexistuje.\n";
                return Outcome::Failed;
            }
            // A number given twice is entered once: "2,1,2" leaves store 2 and then store 1.
            const bool listed = std::any_of(card.stores.begin(), card.stores.end(),
                                            [&](const CardStore& s) { return s.Cislo == number; });
            if (!listed) {
                card.stores.push_back({number, list.current().asString("Nazev")});
            }
        }
        return Outcome::Done;
    }

    // Replaces the card's groups with items such as "5$2", meaning group 5 of store 2. A group is
    // identified by both numbers, so the lookup and the duplicate test compare the pair.
    Outcome applyGroups(ShopCard& card, const std::string& text) {
        MemTable list;
        if (failed(LoadGroupList({context_, tables_, reporter_}, list))) {
            return Outcome::Failed;
        }
        card.groups.clear();
        for (const std::string& item : splitComma(text)) {
            const std::size_t dollar = item.find('$');
            if (dollar == std::string::npos) {
                // A malformed item is a usage error with exit code 2, while a well-formed group
                // that does not exist ends with exit code 1.
                throw UsageError("a group is GROUP$STORE: " + item);
            }
            const int group = readNumberArgument(item.substr(0, dollar), "group");
            const int store = readNumberArgument(item.substr(dollar + 1), "store");
            if (!list.locate({"Cislo", "CSkladu"},
                             {FieldValue(std::int32_t{group}), FieldValue(std::int32_t{store})})) {
                err_ << "Skladová skupina " << group << " skladu " << store
                     << " v Money neexistuje.\n";
                return Outcome::Failed;
            }
            const Record found = list.current();
            const bool listed = std::any_of(
                card.groups.begin(), card.groups.end(),
                [&](const CardGroup& g) { return g.Cislo == group && g.CSkladu == store; });
            if (listed) {
                continue;
            }
            // The store may come from --stores in the same command or from the card being edited.
            // The message names the store, which is why the group list carries NazSkladu.
            const bool storeOnCard =
                std::any_of(card.stores.begin(), card.stores.end(),
                            [&](const CardStore& s) { return s.Cislo == store; });
            if (!storeOnCard) {
                err_ << "Chcete-li vybrat tuto skupinu, přiřaďte nejprve prodejně sklad \""
                     << found.asString("NazSkladu") << "\".\n";
                return Outcome::Failed;
            }
            card.groups.push_back({group, store, found.asString("Nazev")});
        }
        return Outcome::Done;
    }

    // An empty code turns copying off without opening a table. Otherwise the flag and the code are
    // set together, and only after both checks have passed, so a refused level leaves them
    // unchanged.
    Outcome applyPriceLevel(ShopCard& card, const std::string& code) {
        if (code.empty()) {
            card.KopieCH = false;
            card.CenHlad.clear();
            return Outcome::Done;
        }
        MemTable list;
        if (failed(LoadCodeList({context_, tables_, reporter_}, CodeKind::PriceLevel, list))) {
            return Outcome::Failed;
        }
        // The caller has turned the code to upper case, but the list may spell it differently, so
        // case is ignored. The card then gets the list's own spelling.
        if (!list.locate("Zkratka", FieldValue(code), {.ignoreCase = true})) {
            err_ << "Cenová hladina " << code << " v Money neexistuje.\n";
            return Outcome::Failed;
        }
        // LoadCodeList marks levels that may be copied with 0 and the others with -1.
        if (list.current().asInteger("intFree") != 0) {
            err_ << kPriceLevelNotCopyable << "\n";
            return Outcome::Failed;
        }
        card.KopieCH = true;
        card.CenHlad = list.current().asString("Zkratka");
        return Outcome::Done;
    }

    const CommandLine& command_;
    std::ostream& out_;
    std::ostream& err_;
    ConsoleUserInterface ui_;
    // Members are constructed in the order of declaration. The reporter is given ui_ and the
    // registry is given the reporter, so ui_, reporter_ and registry_ must stay in this order.
    Reporter reporter_;
    MoneyTableSet tables_;
    CentralContext context_;
    TPristupVar rights_;
    ShopRegistry registry_;
};

}  // namespace

// The options and the number of days are written out by hand here. A change to kOptions or
// kDefaultQuietDays has to be repeated in this text.
std::string RegistryCommandUsage() {
    return "usage: vlrreg AGENDA_DIR --year-dir YEAR_DIR [--password-file FILE] COMMAND\n"
           "sign-in: where the accounting system has users, a user's password is required:\n"
           "  --password-file FILE (first line; the file must be readable by its owner only),\n"
           "  or typed at the prompt (or the first line of standard input); --password PW\n"
           "  works too but shows the password to every local user\n"
           "commands:\n"
           "  list                 one line per shop: ID, name, delivery, last transfer numbers\n"
           "                       (sent, imported), last export and import\n"
           "  show ID              every field of the shop card\n"
           "  add [options]        a new shop card (prints its ID)\n"
           "  edit ID [options]    change a shop card\n"
           "  delete ID --yes      delete a shop card (--yes confirms)\n"
           "  status [--json] [--quiet-days N] [--ftp]\n"
           "                       one row per shop: ID, name, delivery, last export and import\n"
           "                       (number, time), days since its last file, files waiting in\n"
           "                       the card's folder (--ftp: the card's file on the FTP server);\n"
           "                       exit 1 when a shop's last file is older than N days (3)\n"
           "card options:\n"
           "  --name TEXT  --stores 1,2  --groups G$S,...  --only-groups  --series \"PR#YY#;\"\n"
           "  --folder DIR | --ftp | --email ADDR   --file NAME.S3C\n"
           "  --last-price  --addresses  --update-addresses  --no-address-edit  --allow-negative\n"
           "  --price-level CODE (\"\" turns copying off)  --centre CODE  --order CODE  "
           "--activity CODE\n"
           "switches take =no to turn them off (--only-groups=no).\n";
}

int RunRegistryCommand(const std::vector<std::string>& arguments, std::ostream& out,
                       std::ostream& err) {
    try {
        // Help is recognised only as the first argument; it goes to the output stream with exit
        // code 0. A call with no arguments is a mistake, so the same text goes to the error stream
        // with exit code 2.
        if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h") {
            (arguments.empty() ? err : out) << RegistryCommandUsage();
            return arguments.empty() ? 2 : 0;
        }
        const CommandLine command = parseCommandLine(arguments, kOptions);
        // The tool keeps a reference to command, which must therefore be declared before it and
        // outlive it.
        RegistryTool tool(command, out, err);
        return tool.run();
    } catch (const UsageError& error) {
        // Wrong usage gets the full usage text and exit code 2. This handler stands before the
        // general one, which prints the message alone and returns 1.
        err << "vlrreg: " << error.what() << "\n" << RegistryCommandUsage();
        return 2;
    } catch (const std::exception& error) {
        err << "vlrreg: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace velorin::central
