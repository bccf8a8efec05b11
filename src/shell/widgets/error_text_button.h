#pragma once

#include <QString>

class QPushButton;
class QWidget;

// A flat text button in the error colour, for the destructive action beside a dialog's buttons
// ("Delete", "Remove section"); Enter in the dialog never presses it.
QPushButton *errorTextButton(const QString &label, const QString &objectName, QWidget *parent = nullptr);
