#pragma once

#include <QString>
#include <QStringList>

// The links a process was opened with: its arguments after the program name, without the
// toolkit's own options, in order. Text with a URL scheme stays as given; anything else is a
// path, made absolute against the given working directory and written as a file URL.
QStringList launchLinks(const QStringList &arguments, const QString &workingDirectory);
