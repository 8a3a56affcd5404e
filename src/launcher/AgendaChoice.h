// What the agenda dialog shows and remembers: the agendas of the data root and
// the years of the selected agenda with their display names and folders, the
// selection, the path line and whether "OK" is enabled. The dialog window
// only mirrors it.
#pragma once

#include <string>
#include <vector>

namespace velorin::launcher {

class AgendaChoice {
  public:
    struct Entry {
        std::string name;  // display name
        std::string path;  // folder with a trailing separator
    };

    // Lists the agendas and, when the current agenda is among them, selects it
    // with its years (the current year, else the last one).
    void Load(const std::string& dataRoot, const std::string& currentAgenda,
              const std::string& currentYear);
    // A click on an agenda: its years, the last one selected; "OK" enabled
    // when it has a year.
    void SelectAgenda(int index);
    // A click on a year: its path in the path line.
    void SelectYear(int index);

    const std::vector<Entry>& agendas() const { return agendas_; }
    const std::vector<Entry>& years() const { return years_; }
    int agendaIndex() const { return agendaIndex_; }
    int yearIndex() const { return yearIndex_; }
    bool okEnabled() const { return okEnabled_; }
    const std::string& pathLine() const { return pathLine_; }
    // The selected folders; empty when nothing is selected.
    std::string selectedAgenda() const;
    std::string selectedYear() const;

  private:
    void loadYears(const std::string& currentYear);

    std::vector<Entry> agendas_;
    std::vector<Entry> years_;
    int agendaIndex_ = -1;
    int yearIndex_ = -1;
    bool okEnabled_ = false;
    std::string pathLine_;
};

}  // namespace velorin::launcher
