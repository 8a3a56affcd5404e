// What an open dialog prepared by PrepareOpenFileDialog lists in a folder
// under each of its filters, chosen in its file-type box as a user chooses
// them, read from the dialog's own file model once it has loaded the folder.
#pragma once

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QStringList>
#include <QThread>
#include <map>

namespace velorin::test {

// Filter text -> the names of the files the dialog offers under it, sorted.
// `expectedAtFirst`: how many files the first filter shows, to know the
// folder has loaded.
inline std::map<QString, QStringList> OfferedFiles(QFileDialog& dialog, const QString& folder,
                                                   int expectedAtFirst) {
    std::map<QString, QStringList> offered;
    auto* model = dialog.findChild<QFileSystemModel*>();
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (model == nullptr || types == nullptr) {
        return offered;
    }
    dialog.setDirectory(folder);
    const QModelIndex root = model->index(folder);
    const auto files = [&] {
        QStringList names;
        for (int row = 0; row < model->rowCount(root); ++row) {
            const QModelIndex index = model->index(row, 0, root);
            if (!model->isDir(index)) {
                names << model->fileName(index);
            }
        }
        names.sort();
        return names;
    };
    // The listing comes from the model's own thread.
    for (int i = 0; i < 500 && files().size() < expectedAtFirst; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    for (int i = 0; i < types->count(); ++i) {
        types->setCurrentIndex(i);
        emit types->activated(i);
        emit types->textActivated(types->itemText(i));
        QCoreApplication::processEvents();
        offered[types->itemText(i)] = files();
    }
    return offered;
}

}  // namespace velorin::test
