/*
 * Frames a caller's body widget as a form dialog, in a floating or a full-window layout chosen
 * once from the window's width. Cancel button, close button, Esc and barrier all go through
 * cancel(), which asks canCancel at that moment, while confirming calls the caller's onConfirm
 * directly. The dialog never closes itself: the caller's callbacks have to do that. In the
 * floating layout an event filter on the body makes the dialog's size follow the body's.
 */
#include "shell/dialogs/form_dialog.h"

#include "shell/keyboard/dialog_actions.h"
#include "shell/keyboard/keyboard_dialog_bindings.h"
#include "shell/keyboard/modal_layer_host.h"
#include "shell/keyboard/shortcut_tooltip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel *titleLabel(const QString &title, QWidget *parent)
{
    auto *label = new QLabel(title, parent);
    label->setObjectName(QStringLiteral("dialogTitle"));
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    label->setFont(font);
    return label;
}

// The scroll area of a form's body, whose size hint follows the body as it grows (an error under
// a field): a plain scroll area keeps the body's first hint.
class FormBodyArea final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    // Computed afresh from the body on each call; without a body the plain scroll area's hint
    // applies.
    QSize sizeHint() const override
    {
        const QWidget *body = widget();
        if (body == nullptr)
            return QScrollArea::sizeHint();
        // The minimum width carries the width the form was given. With a minimum of 420 and a body
        // hint of 300, the width is 420 and a wrapping body is measured at 420, not at the taller
        // height it would need at 300.
        const int width = std::max(minimumWidth(), body->sizeHint().width());
        const int height = body->hasHeightForWidth() ? body->heightForWidth(width) : body->sizeHint().height();
        return QSize(width, height);
    }
};

} // namespace

// The layout is fixed here: a window 599 wide gets the full-window form, one 600 wide the floating
// form, and a later resize does not switch it. The options are moved into the member first,
// because both builders read them from there.
FormDialog::FormDialog(Options options, QSize windowSize, QWidget *parent)
    : QFrame(parent), m_options(std::move(options)), m_fullScreen(windowSize.width() < kFullScreenBelowWidth)
{
    setAutoFillBackground(true);
    if (m_fullScreen)
        buildFullScreen();
    else
        buildFloating();
    KeyboardDialogBindings::Options keys;
    // Goes through cancel() rather than the caller's callback, so the key obeys a later
    // setCanCancel.
    keys.onCancel = [this] { cancel(); };
    keys.onConfirm = m_options.onConfirm;
    // With another confirm key, plain Enter is not bound for the dialog and stays free for the
    // body's fields.
    keys.confirmOnEnter = m_options.confirmKey == DialogConfirmKey::Enter;
    KeyboardDialogBindings::install(this, std::move(keys));
}

void FormDialog::buildFloating()
{
    setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(16);
    column->addWidget(titleLabel(m_options.title, this));
    auto *scroll = new FormBodyArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The dialog's own background shows behind its body.
    scroll->viewport()->setAutoFillBackground(false);
    m_scroll = scroll;
    if (m_options.body) {
        // Lets eventFilter see the body's layout requests, which are what make the floating dialog
        // grow.
        m_options.body->installEventFilter(this);
        if (m_options.width)
            m_options.body->setFixedWidth(*m_options.width);
        scroll->setWidget(m_options.body);
        // Has to follow setWidget, which turns the body's background filling on.
        m_options.body->setAutoFillBackground(false);
        // A body of a given width gets all of it: a wrapped text's hint is narrower.
        scroll->setMinimumWidth(m_options.width.value_or(m_options.body->sizeHint().width()));
    }
    column->addWidget(scroll, 1);
    DialogActionsOptions actions;
    actions.confirmLabel = m_options.confirmLabel;
    actions.onCancel = [this] { cancel(); };
    actions.onConfirm = m_options.onConfirm;
    actions.confirmChild = m_options.confirmChild;
    actions.confirmKey = m_options.confirmKey;
    actions.confirmTooltip = m_options.confirmTooltip;
    QWidget *row = dialogActions(actions, this);
    // The row must contain a push button named cancelButton, since it is used right away;
    // setCanCancel keeps the pointer to switch it later.
    m_cancelButton = row->findChild<QPushButton *>(QStringLiteral("cancelButton"));
    m_cancelButton->setEnabled(m_options.canCancel);
    column->addWidget(row);
}

void FormDialog::buildFullScreen()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setFixedHeight(44);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 12, 0);
    m_closeButton = new QToolButton(bar);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setText(QStringLiteral("\u2715"));
    m_closeButton->setAutoRaise(true);
    m_closeButton->setEnabled(m_options.canCancel);
    connect(m_closeButton, &QToolButton::clicked, this, [this] { cancel(); });
    ShortcutTooltip::attach(m_closeButton, QStringLiteral("Cancel"), QStringLiteral("Esc"));
    row->addWidget(m_closeButton);
    QLabel *title = titleLabel(m_options.title, bar);
    // The title's own width is ignored, so a long title is cut off rather than widening the bar
    // and pushing the confirm button out of the window.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(title, 1);
    DialogActionsOptions confirm;
    confirm.confirmLabel = m_options.confirmLabel;
    confirm.onConfirm = m_options.onConfirm;
    confirm.confirmChild = m_options.confirmChild;
    confirm.confirmKey = m_options.confirmKey;
    confirm.confirmTooltip = m_options.confirmTooltip;
    QPushButton *confirmButton = dialogConfirmButton(confirm, bar);
    confirmButton->setMinimumHeight(40);
    row->addWidget(confirmButton);
    column->addWidget(bar);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    if (m_options.body) {
        auto *margin = new QWidget(scroll);
        auto *inner = new QVBoxLayout(margin);
        inner->setContentsMargins(16, 16, 16, 16);
        inner->addWidget(m_options.body);
        // Takes up the spare height, so a short body stays at the top.
        inner->addStretch(1);
        scroll->setWidget(margin);
    }
    column->addWidget(scroll, 1);
}

bool FormDialog::eventFilter(QObject *watched, QEvent *event)
{
    // m_scroll is set only by the floating layout. updateGeometry makes the dialog's layout ask
    // FormBodyArea for its size hint again; the event itself is passed on, not consumed.
    if (watched == m_options.body && event->type() == QEvent::LayoutRequest && m_scroll)
        m_scroll->updateGeometry();
    return QFrame::eventFilter(watched, event);
}

void FormDialog::open(ModalLayerHost &host)
{
    std::function<void()> dismiss;
    // With barrierDismisses off the host receives an empty callback. Otherwise the click reaches
    // cancel(), so a busy form ignores it even though the callback was handed over at opening.
    if (m_options.barrierDismisses)
        dismiss = [this] { cancel(); };
    host.openModal(this, ModalLayerHost::Options{m_fullScreen, std::move(dismiss)});
}

void FormDialog::setCanCancel(bool canCancel)
{
    // Keys and barrier read this stored value. The buttons need switching by hand, and only one of
    // the two exists, depending on the layout.
    m_options.canCancel = canCancel;
    if (m_cancelButton)
        m_cancelButton->setEnabled(canCancel);
    if (m_closeButton)
        m_closeButton->setEnabled(canCancel);
}

// Does nothing while cancelling is barred or when no callback was given.
void FormDialog::cancel()
{
    if (m_options.canCancel && m_options.onCancel)
        m_options.onCancel();
}
