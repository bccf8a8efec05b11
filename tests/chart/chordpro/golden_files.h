#pragma once

#include <QString>

// Golden files are UTF-8 and compared byte for byte. With STAGEQUIRE_UPDATE_GOLDEN set, the
// expected file is (re)written instead, for review in the diff.
QString goldenPath(const QString &relative);
QString readGolden(const QString &path);
void expectGolden(const QString &path, const QString &actual);
