#pragma once

#include "shell/keyboard/dialog_confirm_key.h"

#include <QFrame>
#include <QSize>
#include <functional>
#include <optional>

class ModalLayerHost;
class QPushButton;
class QScrollArea;
class QToolButton;

// The frame of form dialogs: floating with Cancel and confirm buttons on windows at least
// 600 wide, full-window with a top bar below that.
class FormDialog final : public QFrame {
    Q_OBJECT
public:
    struct Options {
        QString title;
        QWidget *body = nullptr;
        std::function<void()> onCancel;
        std::function<void()> onConfirm; // none: the confirm button is disabled, the keys do nothing
        QString confirmLabel;
        QWidget *confirmChild = nullptr;
        QString confirmTooltip;
        DialogConfirmKey confirmKey = DialogConfirmKey::Enter;
        bool canCancel = true;
        // A click beside the dialog cancels it (while it can be cancelled); off: it does nothing.
        bool barrierDismisses = true;
        std::optional<int> width; // the body's width when floating
    };

    static constexpr int kFullScreenBelowWidth = 600;

    FormDialog(Options options, QSize windowSize, QWidget *parent = nullptr);

    // Shows the dialog on the host; the barrier dismisses it only while it can be cancelled.
    void open(ModalLayerHost &host);
    bool isFullScreen() const { return m_fullScreen; }
    bool canCancel() const { return m_options.canCancel; }
    // While busy a form cannot be cancelled by any means.
    void setCanCancel(bool canCancel);

protected:
    // A body that grows (an error appears under a field) lets the dialog grow with it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFloating();
    void buildFullScreen();
    void cancel();

    Options m_options;
    bool m_fullScreen;
    QPushButton *m_cancelButton = nullptr;
    QToolButton *m_closeButton = nullptr;
    QScrollArea *m_scroll = nullptr;
};
