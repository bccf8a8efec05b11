#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

// Writes what the widget shows to <name>.png in the folder STAGEQUIRE_GRAB_DIR names, for a person
// to look at; does nothing when the variable is not set. Tests assert layout facts, never pixels.
inline void saveGrab(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("STAGEQUIRE_GRAB_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
