/*
 * Walks the arguments once, dropping toolkit options together with their separate values and
 * turning everything left into a link. The two option tables decide what is dropped, and
 * hasUrlScheme decides whether the rest is kept as text or resolved as a path. An option in
 * neither table isn't dropped: it goes on to the link step like other text.
 */
#include "launch_links.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace {

// Options the toolkit reads from the command line before the application sees it.
const QSet<QString> &toolkitOptionsWithValue()
{
    static const QSet<QString> options{
        QStringLiteral("platform"),   QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),     QStringLiteral("qwindowgeometry"),    QStringLiteral("geometry"),
        QStringLiteral("qwindowtitle"), QStringLiteral("title"),            QStringLiteral("qwindowicon"),
        QStringLiteral("icon"),       QStringLiteral("session"),            QStringLiteral("style"),
        QStringLiteral("stylesheet"), QStringLiteral("display"),            QStringLiteral("name"),
        QStringLiteral("qmljsdebugger")};
    return options;
}

const QSet<QString> &toolkitFlags()
{
    static const QSet<QString> flags{QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("testability"),
                                     QStringLiteral("nograb"), QStringLiteral("dograb"), QStringLiteral("sync")};
    return flags;
}

bool hasUrlScheme(const QString &text)
{
    // Two letters at least, so that nothing that reads as a drive letter counts as a scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(text).hasMatch();
}

} // namespace

QStringList launchLinks(const QStringList &arguments, const QString &workingDirectory)
{
    QStringList links;
    const QDir base(workingDirectory);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // A lone "-" is too short to be an option and is treated as a path.
        if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            // One dash or two give the same name: "-style" and "--style" both look up "style".
            const QString option = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
            if (toolkitFlags().contains(option))
                continue;
            // "-style=fusion" is one argument, so only it is skipped; "-style fusion" is two, so
            // the index also moves past "fusion". Without that step the value would become a link.
            if (option.contains(QLatin1Char('='))) {
                if (toolkitOptionsWithValue().contains(option.section(QLatin1Char('='), 0, 0)))
                    continue;
            } else if (toolkitOptionsWithValue().contains(option)) {
                ++i;
                continue;
            }
        }
        if (argument.isEmpty())
            continue;
        if (hasUrlScheme(argument))
            links << argument;
        else
            links << QUrl::fromLocalFile(QDir::cleanPath(base.absoluteFilePath(argument))).toString(QUrl::FullyEncoded);
    }
    return links;
}
