/*
 * Builds the open dialog's request for the import file, offering `*.S3C` before all files and
 * using the same extension as default suffix.
 */
#include "shop/forms/ImportFileRequest.h"

namespace velorin::shop {

OpenFileRequest CentralFileOpenRequest(const std::string& folder) {
    OpenFileRequest request;
    request.title = QStringLiteral("Vyberte soubor");
    request.filter = QStringLiteral("Soubory ze skladové centrály (*.S3C);;Všechny soubory (*.*)");
    request.defaultSuffix = QStringLiteral("S3C");
    request.folder = QString::fromStdString(folder);
    return request;
}

}  // namespace velorin::shop
