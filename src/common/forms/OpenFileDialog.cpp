#include "common/forms/OpenFileDialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>

namespace velorin {

namespace {

// Windows reads "*.*" as every file; a file system model would want a dot.
constexpr const char* kEveryFilePattern = "(*.*)";

void takeEveryFile(QFileDialog& dialog, const QString& filter) {
    if (!filter.endsWith(QLatin1String(kEveryFilePattern))) {
        return;
    }
    // The dialog has just given its model the filter's patterns; widen them.
    if (auto* model = dialog.findChild<QFileSystemModel*>()) {
        model->setNameFilters({QStringLiteral("*")});
    }
}

}  // namespace

void PrepareOpenFileDialog(QFileDialog& dialog, const OpenFileRequest& request) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setWindowTitle(request.title);
    if (!request.folder.isEmpty()) {
        dialog.setDirectory(request.folder);
    }
    dialog.setNameFilter(request.filter);
    // The dialog simplifies the blanks of what it shows ("Soubory z prodejny
    // (*.S3P)"); the file-type box shows each entry as written.
    const QStringList written = request.filter.split(QStringLiteral(";;"));
    if (auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        types != nullptr && types->count() == written.size()) {
        for (int i = 0; i < types->count(); ++i) {
            types->setItemText(i, written.at(i));
        }
    }
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setSizeGripEnabled(true);
    dialog.selectFile(QString());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) { takeEveryFile(dialog, filter); });
    takeEveryFile(dialog, dialog.selectedNameFilter());
}

std::string ChooseFileToOpen(QWidget* parent, const OpenFileRequest& request) {
    QFileDialog dialog(parent);
    PrepareOpenFileDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace velorin
