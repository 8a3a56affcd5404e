/*
 * Keeps one title for the whole process in a function-local static, which is built on first use,
 * whether that reads or sets it.
 */
#include "common/forms/ApplicationTitle.h"

namespace velorin {

namespace {
QString& storedTitle() {
    static QString title = QStringLiteral("Velorin");
    return title;
}
}  // namespace

void setApplicationTitle(const QString& title) {
    storedTitle() = title;
}

QString applicationTitle() {
    return storedTitle();
}

}  // namespace velorin
