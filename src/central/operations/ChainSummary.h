// The end of an unattended run for several shops: one line per shop (what was
// exported or imported, with the transfer numbers, or why not), one line per
// file that belongs to no shop of this central, and the run's exit status.
#pragma once

#include <string>
#include <vector>

namespace velorin::central {

// Exit statuses of an unattended run of several shops, for schedulers.
inline constexpr int kRunDone = 0;         // every shop succeeded
inline constexpr int kRunFailed = 1;       // a shop or a file failed, or the run could not start
inline constexpr int kRunNothingToDo = 3;  // no shop to export to, no file waiting

struct ShopRef {
    std::string id;  // the shop ID, or the item of "/IDPRODEJNY" that named no shop
    std::string name;
};

class ChainSummary {
  public:
    enum class Direction { Export, Import };
    explicit ChainSummary(Direction direction) : direction_(direction) {}

    void exported(const ShopRef& shop, int transferNumber, const std::string& where);
    void exportFailed(const ShopRef& shop, const std::string& reason);
    void imported(const ShopRef& shop, int transferNumber, int documents);
    // `note` (a gap in the numbers, say) is added to the shop's line.
    void importNote(const ShopRef& shop, const std::string& note);
    void importFailed(const ShopRef& shop, int transferNumber, const std::string& fileName,
                      const std::string& reason);
    // A file that is no shop file of this central: damaged, foreign, of the
    // other direction.
    void fileRefused(const std::string& fileName, const std::string& reason);
    // The run could not begin (rights, registry, folder): nothing ran.
    void runFailed(const std::string& reason);
    // Nothing to do: no shop to export to, no file waiting.
    void nothingToDo(const std::string& reason);
    // "Přerušit" stopped the run with `left` shops or files not run.
    void interrupted(int left);

    // The summary: a heading, the lines, a closing count.
    std::vector<std::string> lines() const;
    // The lines of what failed, for standard error.
    std::vector<std::string> failureLines() const;
    // kExitDone when every shop succeeded, kExitFailed when a shop or a file
    // failed or the run could not begin, kExitNothingToDo when there was no
    // shop to export to or no file waiting.
    int exitStatus() const;
    bool anyFailed() const;

  private:
    struct Line {
        ShopRef shop;
        bool isShop = true;  // false: a refused file
        std::vector<std::string> done;
        std::vector<std::string> failed;
        std::vector<std::string> notes;
        std::string text(bool exporting) const;
    };
    Line& shopLine(const ShopRef& shop);
    std::string interruptionText() const;

    Direction direction_;
    std::vector<Line> lines_;
    std::string runFailure_;
    std::string nothingToDo_;
    int interruptedLeft_ = -1;
};

// "1 doklad", "3 doklady", "5 dokladů".
std::string DocumentCount(int documents);

}  // namespace velorin::central
