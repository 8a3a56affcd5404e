// The central wizard's operations in this build: the shop registry, and the
// export and import, which report that they are not available yet, so a run
// stops cleanly instead of pretending to succeed.
#pragma once

#include "central/CentralContext.h"
#include "central/CentralOperations.h"
#include "central/ShopRegistry.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

class CentralBridgeOperations : public CentralOperations {
public:
    CentralBridgeOperations(const CentralContext& context, Reporter& reporter);

    bool loadShopRegistry() override;
    std::vector<ShopSummary> shops() const override;
    bool prepareExport(int shopId) override;
    int runExport(int shopId, const ExportOptions& options) override;
    int deliverExport(int shopId) override;
    bool prepareImport(const std::string& transferFile) override;
    int previewDocumentCount() const override { return 0; }
    void removePreviewDocument(int) override {}
    bool checkImport() override;
    int runImport() override;
    ResultTexts resultTexts() const override { return results_; }

    ShopRegistry& registry() { return registry_; }

private:
    bool notAvailable(const std::string& what);

    const CentralContext& context_;
    Reporter& reporter_;
    ShopRegistry registry_;
    ResultTexts results_;
};

// The summary of every card of the registry, in registry order.
std::vector<ShopSummary> SummariseShops(const MemTable& mtProdejny);

}  // namespace velorin::central
