#include "common/transfer/TransferFileLoading.h"

#include <exception>
#include <utility>

#include "common/platform/FileNames.h"
#include "common/table/TableFileReader.h"
#include "common/transfer/TransferFileLimits.h"
#include "common/transfer/TransferValueRules.h"

namespace velorin::transfer {

namespace fs = std::filesystem;

namespace {

// What loading one table came to: "" or why it did not load, and "" or its
// first value that breaks its rule.
struct TableResult {
    std::string loadFailure;
    std::string valueProblem;

    bool failed() const { return !loadFailure.empty() || !valueProblem.empty(); }
};

TableResult loadOne(const fs::path& file, MemTable& table, const TransferTable& declaration,
                    tablefile::MemoryBudget& budget) {
    try {
        table = declaration.create();
        table.loadFromFile(file, tableReadLimits(declaration, budget));
    } catch (const TableFileTooLarge& error) {
        return {TooLargeTableText(declaration.fileName, error.wholeBudget()), {}};
    } catch (const std::exception&) {
        return {LoadFailureText(file), {}};
    }
    if (const auto problem = FindValueProblem(table, declaration)) {
        return {{}, ValueProblemText(*problem)};
    }
    return {};
}

}  // namespace

std::string LoadFailureText(const fs::path& file) {
    return "Nastala chyba při načítání uložených záznamů ze souboru\r" + file.string();
}

TableReadThrough ReadTransferTableRecords(const fs::path& file, const TransferTable& declaration) {
    // Records checked against the value rules at a time.
    constexpr std::size_t kCheckedTogether = 1024;
    // Reading one record costs at most its text within the table's share;
    // nothing is charged to the file's bound, as nothing stays.
    tablefile::ReadLimits limits;
    limits.maxMemoryBytes = tableShare(declaration);
    TableReadThrough result;
    TableFileReader reader(file, declaration.layout, declaration.tableName, limits);
    MemTable batch = declaration.create();
    std::size_t before = 0;  // records read before the batch
    const auto check = [&] {
        if (!result.problem && !batch.isEmpty()) {
            if (auto found = FindValueProblem(batch, declaration)) {
                found->record += before;
                result.problem = std::move(found);
            }
        }
        before += batch.recordCount();
        batch.emptyTable();
    };
    while (reader.next(batch)) {
        if (batch.recordCount() == kCheckedTogether) {
            check();
        }
    }
    check();
    result.records = reader.recordsRead();
    return result;
}

OutcomeText ReadTransferTableThrough(const fs::path& file, const TransferTable& declaration,
                                     std::size_t& count) {
    TableReadThrough read;
    try {
        read = ReadTransferTableRecords(file, declaration);
    } catch (const TableFileTooLarge& error) {
        return OutcomeText::failure(TooLargeTableText(declaration.fileName, error.wholeBudget()));
    } catch (const std::exception&) {
        return OutcomeText::failure(LoadFailureText(file));
    }
    count = read.records;
    return read.problem ? OutcomeText::failure(ValueProblemText(*read.problem))
                        : OutcomeText::done();
}

OutcomeText LoadTransferTables(
    const fs::path& folder, const std::vector<std::pair<MemTable*, const TransferTable*>>& tables,
    Direction direction) {
    tablefile::MemoryBudget budget(fileTableMemory(direction));
    std::vector<fs::path> files;
    for (const auto& [table, declaration] : tables) {
        const fs::path wanted = folder / declaration->fileName;
        files.push_back(FileNames::findExistingPath(wanted).value_or(wanted));
    }
    std::vector<TableResult> results;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        results.push_back(loadOne(files[i], *tables[i].first, *tables[i].second, budget));
        if (results.back().failed()) {
            break;
        }
    }
    // A file that does not load (or not within its bound) is refused as such,
    // whichever of its tables was checked first.
    for (const TableResult& result : results) {
        if (!result.loadFailure.empty()) {
            return OutcomeText::failure(result.loadFailure);
        }
    }
    for (const TableResult& result : results) {
        if (!result.valueProblem.empty()) {
            return OutcomeText::failure(result.valueProblem);
        }
    }
    return OutcomeText::done();
}

}  // namespace velorin::transfer
