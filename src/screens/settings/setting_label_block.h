#pragma once

#include <QFont>
#include <QString>
#include <optional>

class QWidget;

// A font of the settings dialog at a size in logical pixels, which may be fractional.
QFont settingsFont(const QWidget &widget, double pixelSize, QFont::Weight weight = QFont::Normal);

// A settings row's label (13.5, semi-bold) above its description (11.5, muted) when it has one.
QWidget *settingLabelBlock(const QString &label, const std::optional<QString> &description, QWidget *parent = nullptr);
