#pragma once

#include "keyboard/key_combination.h"

#include <QObject>

class QWidget;

// The one application-level key dispatcher. A key-down or repeat travels from the focused
// widget outward through the key maps of its ancestors; at a matching map the action is
// looked up from the focused widget outward, and only an enabled action consumes the key.
class KeyDispatcher final : public QObject {
    Q_OBJECT
public:
    explicit KeyDispatcher(QObject *parent = nullptr) : QObject(parent) {}

    // Answers whether the key was consumed.
    static bool dispatch(QWidget *focused, const KeyPress &press);

    // Watches every key press of the application (installed on the application object).
    bool eventFilter(QObject *watched, QEvent *event) override;
};
