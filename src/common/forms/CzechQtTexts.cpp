/*
 * Tries the folder beside the program first, then Qt's own, and installs the first catalogue that
 * loads. The path found is kept in a function-level static for later queries.
 */
#include "common/forms/CzechQtTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace velorin {

namespace {

QString& foundFile() {
    static QString file;
    return file;
}

}  // namespace

bool LoadCzechQtTexts() {
    auto* application = QCoreApplication::instance();
    // The folder lookup and the translator's owner both need the application object, so it must
    // exist first.
    if (application == nullptr) {
        return false;
    }
    const QStringList folders{
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString& folder : folders) {
        // Owned by the application: it lives as long as the texts are shown.
        auto* translator = new QTranslator(application);
        if (translator->load(QStringLiteral("qtbase_cs"), folder)) {
            QCoreApplication::installTranslator(translator);
            foundFile() = translator->filePath();
            return true;
        }
        // A translator that loaded nothing would otherwise stay with the application until it
        // ends.
        delete translator;
    }
    foundFile().clear();
    return false;
}

QString CzechQtTextsFile() {
    return foundFile();
}

}  // namespace velorin
