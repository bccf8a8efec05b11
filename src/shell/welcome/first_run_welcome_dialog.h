#pragma once

#include "common/async/completion.h"
#include "common/async/task.h"

#include <QFrame>
#include <QPushButton>
#include <memory>

class Clock;
class KeyboardDialogBindings;
class ModalLayerHost;
class ProgressSpinner;
class QLabel;

// The first-run welcome: the wordmark, three fixed paragraphs about the prepared library and one
// way on, the tour button. Enter, Esc and the button all start: the button turns into a spinner,
// further presses do nothing, and the dialog closes once the preparation is over (a failed one is
// logged as "First-run Tour seed failed: " with the error).
class FirstRunWelcomeDialog final : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWordmarkMaxWidthPx = 320;
    static constexpr int kContentMaxWidthPx = 420;
    static constexpr int kParagraphGapPx = 8;
    static constexpr int kTourButtonHeightPx = 48;
    static constexpr int kTourIconPx = 42;
    static constexpr int kTourSpinnerPx = 24;
    static constexpr int kPanelMarginPx = 24;

    FirstRunWelcomeDialog(Task<> preparation, ModalLayerHost &host, Clock &clock, QWidget *parent = nullptr);
    ~FirstRunWelcomeDialog() override;

    bool isBusy() const { return m_busy; }
    QPushButton *tourButton() const { return m_tourButton; }
    // Starts the tour: awaits the preparation, then closes; nothing while already started.
    void start();
    // Completes once the dialog has closed, or went away with its window.
    Completion<bool> closed() const;
    // Gives the dialog the keys; call once it is shown.
    void takeFocus();

    QSize sizeHint() const override;

private:
    struct Preparation;

    std::shared_ptr<Preparation> m_preparation;
    ModalLayerHost &m_host;
    QPushButton *m_tourButton;
    QWidget *m_idle;
    ProgressSpinner *m_spinner;
    KeyboardDialogBindings *m_keys = nullptr;
    bool m_busy = false;
};

// Shows the welcome as a modal dialog that a click outside does not close; completes once it has
// closed.
Task<> showFirstRunWelcomeDialog(ModalLayerHost &host, Clock &clock, Task<> preparation);
