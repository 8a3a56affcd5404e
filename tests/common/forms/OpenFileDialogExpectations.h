// The open dialog a request prepares, held against what the user must see:
// its title, the entries of its file-type box as written, the default
// extension and the folder it opens in.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <string>
#include <vector>

#include "common/forms/OpenFileDialog.h"

namespace velorin::test {

inline void ExpectOpenDialog(const OpenFileRequest& request, const std::string& title,
                             const std::vector<std::string>& filters, const std::string& suffix,
                             const std::string& folder) {
    QFileDialog dialog;
    PrepareOpenFileDialog(dialog, request);
    EXPECT_EQ(dialog.windowTitle().toStdString(), title);
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    std::vector<std::string> shown;
    for (int i = 0; i < types->count(); ++i) {
        shown.push_back(types->itemText(i).toStdString());
    }
    EXPECT_EQ(shown, filters);
    EXPECT_EQ(dialog.defaultSuffix().toStdString(), suffix);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(QDir(dialog.directory()).absolutePath().toStdString(),
              QDir(QString::fromStdString(folder)).absolutePath().toStdString());
}

}  // namespace velorin::test
