/*
 * Loads the fonts and licence texts from the application's Qt resources. Both functions leave out
 * a file that cannot be loaded and go on, so a result can be shorter than the set of files. Fonts
 * can only be registered once the QGuiApplication exists.
 */
#include "shell/theme/bundled_fonts.h"

#include "common/log.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>

QStringList registerBundledFonts()
{
    QStringList families;
    const QStringList files = QDir(QStringLiteral(":/fonts")).entryList(QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/") + file);
        if (id < 0) {
            logDebug(QStringLiteral("Bundled font failed to load: ") + file);
            continue;
        }
        // Several files, such as a regular and a bold cut, can report the same family, so each
        // name is added once, in file name order.
        for (const QString &family : QFontDatabase::applicationFontFamilies(id)) {
            if (!families.contains(family))
                families << family;
        }
    }
    return families;
}

QStringList bundledFontLicenses()
{
    QStringList texts;
    for (const char *name : {"OFL.txt", "AtkinsonHyperlegible-OFL.txt", "Bitter-OFL.txt"}) {
        QFile file(QStringLiteral(":/assets/fonts/") + QLatin1String(name));
        if (file.open(QIODevice::ReadOnly))
            texts << QString::fromUtf8(file.readAll());
    }
    return texts;
}
