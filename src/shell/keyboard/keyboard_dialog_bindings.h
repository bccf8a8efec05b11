#pragma once

#include "common/clock.h"

#include <QObject>
#include <chrono>
#include <functional>

class QWidget;

// The keys of a dialog: Esc cancels; Ctrl+Enter confirms; plain Enter too with
// `confirmOnEnter`; in the consent form only Esc and Y (once armed) act.
class KeyboardDialogBindings final : public QObject {
    Q_OBJECT
public:
    struct Options {
        std::function<void()> onCancel;  // none: Esc is consumed and does nothing
        std::function<void()> onConfirm; // none: the confirm keys are consumed and do nothing
        bool confirmOnEnter = false;
        bool consent = false;
        std::chrono::milliseconds armDelay{0}; // consent form: Y does nothing this long
        Clock *clock = nullptr;                // needed for an arming delay
        bool autofocus = false;                // with confirmOnEnter: the dialog takes focus itself
    };

    static KeyboardDialogBindings *install(QWidget *dialog, Options options);

    bool isArmed() const { return m_armed; }
    // Gives the dialog focus when it asked for it; call once it is shown.
    void takeFocus();

private:
    KeyboardDialogBindings(QWidget *dialog, Options options);
    void confirmIfArmed();

    QWidget *m_dialog;
    Options m_options;
    bool m_armed = true;
    TimerHandle m_armTimer;
};
