#pragma once

#include "common/observable/subscription.h"

#include <QObject>
#include <QPointer>

class AppKeyFilter;
class QAbstractButton;
class QKeyEvent;
struct KeyPress;

// Enter, keypad Enter and Space, without Ctrl, Shift, Alt or Meta: the keys that press a button.
bool isButtonActivationKey(const KeyPress &press);

// Those keys press the button the user moved the focus to with Tab or Shift+Tab, while it has the
// focus, before the screens' key handlers and key maps see them: Space would otherwise play the
// highlighted song, and Qt's buttons take no Enter. A button that has the focus only from a
// click or from the program (a dialog's first control, a door that takes the focus) is left to
// the keys' usual ways, so Enter never presses a button the user did not choose; one reached by
// Tab keeps its keys when the focus comes back to it. A held key presses it once.
class FocusedButtonKeys final : public QObject {
    Q_OBJECT
public:
    explicit FocusedButtonKeys(AppKeyFilter &filter, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool onKey(const QKeyEvent &event) const;

    QPointer<QAbstractButton> m_reachedByTab;
    Subscription m_handler;
};
