#pragma once

#include <QSet>
#include <QString>

// A file name without extension that every common file system accepts: reserved
// characters and control characters become "_", trailing dots and spaces go, and an
// empty result is "Untitled".
QString sanitizeFilename(const QString &name);

// The sanitised base plus extension, numbered " (2)", " (3)"... until no name in `taken`
// matches it case-insensitively. The caller adds the result to `taken` when it uses it.
QString uniqueFilename(const QString &base, const QSet<QString> &taken, const QString &extension = QStringLiteral(".cho"));
