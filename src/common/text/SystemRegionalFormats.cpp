// The one place that asks the system for its regional formats (through
// QLocale, which follows LC_ALL / LC_TIME / LANG and knows every locale
// without the C library's locale files being installed).
#include <QLocale>
#include <QString>

#include "common/text/RegionalFormats.h"

namespace velorin {

namespace {

bool isPatternLetter(QChar c) {
    return c.isLetter();
}

// Qt's patterns may carry a time-zone field "t" and name-of-month fields;
// the programs write dates and times into files that other sites read, so
// only numeric fields are kept and the year always has four digits.
QString numericOnly(QString pattern) {
    pattern.remove(QStringLiteral(" t"));
    pattern.replace(QStringLiteral("MMMM"), QStringLiteral("MM"));
    pattern.replace(QStringLiteral("MMM"), QStringLiteral("MM"));
    pattern.replace(QStringLiteral("dddd"), QString());
    pattern.replace(QStringLiteral("ddd"), QString());
    if (!pattern.contains(QStringLiteral("yyyy"))) {
        pattern.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    }
    return pattern.trimmed();
}

// The text between the first and the second field of a date pattern.
QString separatorOf(const QString& pattern) {
    qsizetype i = 0;
    while (i < pattern.size() && !isPatternLetter(pattern[i])) {
        ++i;
    }
    while (i < pattern.size() && isPatternLetter(pattern[i])) {
        ++i;
    }
    const qsizetype start = i;
    while (i < pattern.size() && !isPatternLetter(pattern[i])) {
        ++i;
    }
    return pattern.mid(start, i - start);
}

}  // namespace

RegionalFormats readSystemRegionalFormats() {
    const QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C) {
        // No regional settings chosen at all: the product's home formats.
        return RegionalFormats::czech();
    }
    RegionalFormats formats;
    formats.shortDateFormat = numericOnly(locale.dateFormat(QLocale::ShortFormat)).toStdString();
    formats.dateSeparator =
        separatorOf(QString::fromStdString(formats.shortDateFormat)).toStdString();
    formats.longTimeFormat = numericOnly(locale.timeFormat(QLocale::LongFormat)).toStdString();
    formats.decimalSeparator = locale.decimalPoint().toStdString();
    formats.thousandSeparator = locale.groupSeparator().toStdString();
    if (formats.decimalSeparator.empty()) {
        // A new string moved in, not a literal assigned: GCC 12 reports a
        // false overlap (-Wrestrict, GCC bug 105651) for `= ","` here.
        formats.decimalSeparator = std::string(1, ',');
    }
    return formats;
}

}  // namespace velorin
