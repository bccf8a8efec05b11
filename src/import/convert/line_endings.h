#pragma once

#include <QString>
#include <QStringList>

// Windows and old Mac line endings read as "\n"; the text split into its lines.
inline QStringList linesWithUnixEndings(const QString &text)
{
    QString unix = text;
    unix.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return unix.split(u'\n');
}
