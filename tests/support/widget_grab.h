#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

// Saves what the widget shows as <name>.png in the folder that STAGEQUIRE_GRAB_DIR names, for
// a person to look at; does nothing without that variable. Tests never compare pixels.
inline void saveWidgetGrab(QWidget &widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("STAGEQUIRE_GRAB_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
