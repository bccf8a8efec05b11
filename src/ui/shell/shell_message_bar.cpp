/*
 * Shows one text bar at a time at the bottom of a page. show first closes the current bar, then
 * builds, places and times the new one; replacement, timeout and destruction all go through
 * hideCurrent, which is where the close callback runs.
 */
#include "ui/shell/shell_message_bar.h"

#include "ui/shell/page_stack.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int kBarMarginPx = 16;
constexpr int kMaxWidth = 560;
} // namespace

ShellMessageBar::~ShellMessageBar()
{
    hideCurrent();
}

void ShellMessageBar::show(QWidget *page, const QString &text, std::chrono::milliseconds duration,
                           std::function<void()> onClosed)
{
    hideCurrent();
    if (page == nullptr)
        return;
    auto *bar = new QFrame(page);
    bar->setObjectName(QStringLiteral("messageBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(16, 12, 16, 12);
    auto *label = new QLabel(text, bar);
    label->setObjectName(QStringLiteral("messageBarText"));
    label->setWordWrap(true);
    layout->addWidget(label);
    m_bar = bar;
    m_onClosed = std::move(onClosed);
    place();
    bar->show();
    bar->raise();
    m_timer = m_clock.singleShot(duration, [this] { hideCurrent(); });
}

void ShellMessageBar::showMessage(const QString &message, std::function<void()> onClosed)
{
    show(m_pages.topPage(), message, kDefaultDuration, std::move(onClosed));
}

void ShellMessageBar::hideCurrent()
{
    // Without this the old message's timer could close the next one early.
    m_timer.cancel();
    if (m_bar)
        delete m_bar.data();
    // The callback is taken out before it runs, so it is called once even if it leads back here.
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

void ShellMessageBar::place()
{
    QWidget *page = m_bar->parentWidget();
    // An 800 px wide page gives a 560 px bar at x 120; a 400 px page gives a 368 px bar at x 16.
    const int width = std::max(0, std::min(kMaxWidth, page->width() - 2 * kBarMarginPx));
    const int height = m_bar->heightForWidth(width) > 0 ? m_bar->heightForWidth(width) : m_bar->sizeHint().height();
    m_bar->setGeometry((page->width() - width) / 2, page->height() - height - kBarMarginPx, width, height);
}
