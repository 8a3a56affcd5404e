#include "central/forms/ImportFileRequest.h"

namespace velorin::central {

OpenFileRequest ShopFileOpenRequest(const std::string& lastImportFolder) {
    OpenFileRequest request;
    request.title = QStringLiteral("Vyberte soubor");
    // Two blanks before the bracket, as the users have always seen it.
    request.filter = QStringLiteral("Soubory z prodejny  (*.S3P);;Všechny soubory (*.*)");
    request.defaultSuffix = QStringLiteral("S3P");
    request.folder = QString::fromStdString(lastImportFolder);
    return request;
}

}  // namespace velorin::central
