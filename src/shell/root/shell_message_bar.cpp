/*
 * Builds a frame as a child of the page, places it at the bottom and keeps it as the one current
 * bar. show and showWithAction share build, which first hides the bar before it; only show starts
 * a timer. Timeout, dismissal, replacement and destruction of this object all run through
 * hideCurrent, which cancels the timer, deletes the frame and then calls the close callback.
 */
#include "shell/root/shell_message_bar.h"

#include "common/async/fire_and_forget.h"
#include "shell/root/page_stack.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kBarMarginPx = 16;
constexpr int kMaxWidth = 560;

// At the bottom centre of its page, at most 560 wide.
void placeOnPage(QFrame &bar)
{
    QWidget *page = bar.parentWidget();
    // On a page 1000 wide the bar is 560 and starts at 220; on one 400 wide it is 368 and starts
    // at 16. A page narrower than the two margins gives 0, not a negative width.
    const int width = std::max(0, std::min(kMaxWidth, page->width() - 2 * kBarMarginPx));
    // The wrapping label makes the height depend on the width; heightForWidth is -1 when the
    // layout has no such dependence, and the size hint serves then.
    const int height = bar.heightForWidth(width) > 0 ? bar.heightForWidth(width) : bar.sizeHint().height();
    bar.setGeometry((page->width() - width) / 2, page->height() - height - kBarMarginPx, width, height);
}

// The bar stays at the bottom of its page when the window is resized under it.
class MessageBarFrame final : public QFrame {
public:
    explicit MessageBarFrame(QWidget *page) : QFrame(page) { page->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            placeOnPage(*this);
        return QFrame::eventFilter(watched, event);
    }
};

} // namespace

ShellMessageBar::~ShellMessageBar()
{
    hideCurrent();
}

QFrame *ShellMessageBar::build(QWidget *page, const QString &text, std::function<void()> onClosed)
{
    // The old bar goes even when there is no page for the new one, and its callback runs before
    // m_onClosed is overwritten.
    hideCurrent();
    if (page == nullptr)
        return nullptr;
    auto *bar = new MessageBarFrame(page);
    bar->setObjectName(QStringLiteral("messageBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(16, 12, 16, 12);
    auto *label = new QLabel(text, bar);
    label->setObjectName(QStringLiteral("messageBarText"));
    // Messages carry names and service texts from other people: never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label, 1);
    m_bar = bar;
    m_onClosed = std::move(onClosed);
    return bar;
}

void ShellMessageBar::show(QWidget *page, const QString &text, std::chrono::milliseconds duration,
                           std::function<void()> onClosed)
{
    QFrame *bar = build(page, text, std::move(onClosed));
    if (bar == nullptr)
        return;
    place();
    bar->show();
    bar->raise();
    // Set after build, whose hideCurrent cancelled the previous timer, so an old timeout cannot
    // take this bar down.
    m_timer = m_clock.singleShot(duration, [this] { hideCurrent(); });
}

void ShellMessageBar::showWithAction(const QString &message, MessageBarAction action, std::function<void()> onClosed)
{
    QFrame *bar = build(m_pages.topPage(), message, std::move(onClosed));
    if (bar == nullptr)
        return;
    auto *button = new QPushButton(action.label, bar);
    button->setObjectName(QStringLiteral("messageBarAction"));
    button->setFocusPolicy(Qt::NoFocus); // the list keeps the keys; Ctrl+Z is the keyboard's way
    button->setCursor(Qt::PointingHandCursor);
    QObject::connect(button, &QPushButton::clicked, bar, [onPressed = std::move(action.onPressed)] {
        if (!onPressed)
            return;
        // An exception must not travel out through Qt's signal delivery, which does not support
        // it, so it is reported here.
        try {
            onPressed();
        } catch (...) {
            reportUnhandledError(QStringLiteral("message bar action"), std::current_exception());
        }
    });
    auto *dismiss = new QPushButton(QStringLiteral("\u00D7"), bar);
    dismiss->setObjectName(QStringLiteral("messageBarDismiss"));
    dismiss->setToolTip(QStringLiteral("Dismiss"));
    dismiss->setFocusPolicy(Qt::NoFocus);
    dismiss->setCursor(Qt::PointingHandCursor);
    QObject::connect(dismiss, &QPushButton::clicked, bar, [this] { hideCurrent(); });
    bar->layout()->addWidget(button);
    bar->layout()->addWidget(dismiss);
    place();
    bar->show();
    bar->raise();
}

void ShellMessageBar::showMessage(const QString &message, std::function<void()> onClosed)
{
    show(m_pages.topPage(), message, kDefaultDuration, std::move(onClosed));
}

void ShellMessageBar::hideCurrent()
{
    m_timer.cancel();
    if (m_bar)
        delete m_bar.data();
    // The callback is taken out before it is called, so it runs once even if it calls hideCurrent
    // itself. If the page died with the bar, m_bar is already null and the callback still runs.
    if (auto closed = std::exchange(m_onClosed, nullptr))
        closed();
}

QString ShellMessageBar::currentText() const
{
    if (!m_bar)
        return {};
    const auto *label = m_bar->findChild<QLabel *>(QStringLiteral("messageBarText"));
    return label != nullptr ? label->text() : QString();
}

QAbstractButton *ShellMessageBar::actionButton() const
{
    return m_bar ? m_bar->findChild<QAbstractButton *>(QStringLiteral("messageBarAction")) : nullptr;
}

QAbstractButton *ShellMessageBar::dismissButton() const
{
    return m_bar ? m_bar->findChild<QAbstractButton *>(QStringLiteral("messageBarDismiss")) : nullptr;
}

void ShellMessageBar::place()
{
    placeOnPage(*m_bar);
}
