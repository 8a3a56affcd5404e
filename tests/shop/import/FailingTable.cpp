/*
 * Lets a test make one Money table fail while the rest of the import runs on the real engine. Open
 * compares the file name with the table in the plan and keeps the answer in watched_; Post reads
 * that flag to decide whether to count and refuse the write. The other calls are handed to the
 * wrapped object unchanged. The plan is held by reference, so all objects made from one plan share
 * its mode and its write counter, and the plan must outlive them.
 */
#include "FailingTable.h"

#include <filesystem>

#include "common/text/TextCase.h"

namespace velorin::shop::test {

namespace {

class FailingTable final : public money::TBFTable {
  public:
    explicit FailingTable(FailurePlan& plan) : plan_(plan), real_(money::CreateTBFTable()) {}

    int Open(const std::string& path) override {
        std::string name = std::filesystem::path(path).filename().string();
        // The extension is cut in any case, so "sksezzas.dat" matches a plan that names
        // "SKSEZZAS". The size check comes first because substr would throw on a name shorter than
        // four characters.
        if (name.size() > 4 && velorin::upperCase(name.substr(name.size() - 4)) == ".DAT")
            name.resize(name.size() - 4);
        watched_ = velorin::upperCase(name) == velorin::upperCase(plan_.table);
        // Returns before the real engine sees the path, so a refused table is never opened
        // underneath.
        if (watched_ && plan_.mode == FailurePlan::Mode::Open)
            return money::kStatusFileNotFound;
        return real_->Open(path);
    }
    void Close() override { real_->Close(); }
    bool IsOpen() const override { return real_->IsOpen(); }
    int RecordCount() override { return real_->RecordCount(); }
    int First() override { return real_->First(); }
    int Last() override { return real_->Last(); }
    int Next() override { return real_->Next(); }
    void Append() override { real_->Append(); }
    void SetFieldValue(const std::string& field, const money::Variant& value) override {
        real_->SetFieldValue(field, value);
    }
    int Post() override {
        if (watched_) {
            // Counted before the test, so a refused write counts too: with nth = 2 the first Post
            // passes, the second fails and the third passes again.
            ++plan_.posts;
            if (plan_.mode == FailurePlan::Mode::ReadOnly ||
                (plan_.mode == FailurePlan::Mode::NthPost && plan_.posts == plan_.nth))
                return money::kStatusIoError;
        }
        return real_->Post();
    }
    int Delete() override { return real_->Delete(); }
    int SetIndex(const std::string& expression) override { return real_->SetIndex(expression); }
    int Seek(const money::Variant& key) override { return real_->Seek(key); }
    int SeekTwo(const money::Variant& a, const money::Variant& b) override {
        return real_->SeekTwo(a, b);
    }
    int SeekKeys(const std::vector<money::Variant>& keys) override { return real_->SeekKeys(keys); }
    int FieldCount() override { return real_->FieldCount(); }
    std::string FieldName(int index) override { return real_->FieldName(index); }
    void SetGuidField(const std::string& field, const money::Guid& guid) override {
        real_->SetGuidField(field, guid);
    }
    std::string GetGuidText(const std::string& field) override { return real_->GetGuidText(field); }
    money::Variant GuidKey(const std::string& text) override { return real_->GuidKey(text); }
    money::Variant Value(const std::string& field) override { return real_->Value(field); }
    void BeginBatch() override { real_->BeginBatch(); }
    void CommitBatch() override { real_->CommitBatch(); }

  private:
    FailurePlan& plan_;
    std::unique_ptr<money::TBFTable> real_;
    bool watched_ = false;
};

}  // namespace

std::unique_ptr<money::TBFTable> CreateFailingTable(FailurePlan& plan) {
    return std::make_unique<FailingTable>(plan);
}

}  // namespace velorin::shop::test
