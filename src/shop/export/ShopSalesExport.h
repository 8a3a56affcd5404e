// The sales export and its delivery behind the shop wizard's "OK": the
// export page's choices become the export's and the delivery's options; the
// export runs unless the last file is only to be sent again, and the file
// then travels by the chosen route.
#pragma once

#include "shop/ShopOperations.h"
#include "shop/export/SalesExport.h"
#include "shop/transport/ShopDelivery.h"

namespace velorin::shop {

// What the export takes from the context and the page.
SalesExportOptions SalesExportOptionsOf(const ShopSession& session,
                                        const ShopExportOptions& options);
// What the delivery takes from the context and the page; `fileName` is the
// name the export resolved (empty when the last file is sent again).
ShopDeliveryOptions DeliveryOptionsOf(const ShopContext& context, const ShopExportOptions& options,
                                      const std::string& fileName);

class ShopSalesExport : public SalesExportStep {
  public:
    // The FTP module and `lblFinalInfoText`; without a mail hand-over the
    // mail command named in "VlrPSet.ini" ([SETTING] MailCommand, else
    // xdg-email) is used.
    void setDeliveryServices(ShopDeliveryServices services) { services_ = std::move(services); }

    Outcome Run(ShopSession& session, const ShopExportOptions& options,
                ResultTexts& results) override;

    const SalesExport& lastExport() const { return export_; }

  private:
    ShopDeliveryServices services_;
    transfer::ShopToCentralTables tables_;
    SalesExport export_;
};

}  // namespace velorin::shop
