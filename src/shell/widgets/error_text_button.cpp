/*
 * Builds a flat button coloured through the palette's bright-text role.
 */
#include "shell/widgets/error_text_button.h"

#include <QPushButton>

QPushButton *errorTextButton(const QString &label, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setObjectName(objectName);
    button->setFlat(true);
    // Buttons inside a QDialog are auto-default otherwise, and Enter could press this one.
    button->setAutoDefault(false);
    button->setStyleSheet(QStringLiteral("QPushButton { color: palette(bright-text); }")); // the theme's error colour
    return button;
}
