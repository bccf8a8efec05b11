#include "ui/shell/message_bar_host.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int kMargin = 16;
constexpr int kMaxWidth = 560;
} // namespace

MessageBarHost::~MessageBarHost()
{
    hide();
}

void MessageBarHost::show(QWidget *page, const QString &text, std::chrono::milliseconds duration)
{
    hide();
    auto *bar = new QFrame(page);
    bar->setObjectName(QStringLiteral("messageBar"));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(16, 12, 16, 12);
    auto *label = new QLabel(text, bar);
    label->setObjectName(QStringLiteral("messageBarText"));
    label->setWordWrap(true);
    layout->addWidget(label);
    m_bar = bar;
    place();
    bar->show();
    bar->raise();
    m_timer = m_clock.singleShot(duration, [this] { hide(); });
}

void MessageBarHost::hide()
{
    m_timer.cancel();
    if (m_bar)
        delete m_bar.data();
}

QString MessageBarHost::currentText() const
{
    if (!m_bar)
        return {};
    const auto *label = m_bar->findChild<QLabel *>(QStringLiteral("messageBarText"));
    return label != nullptr ? label->text() : QString();
}

void MessageBarHost::place()
{
    QWidget *page = m_bar->parentWidget();
    const int width = std::min(kMaxWidth, page->width() - 2 * kMargin);
    const int height = m_bar->heightForWidth(width) > 0 ? m_bar->heightForWidth(width) : m_bar->sizeHint().height();
    m_bar->setGeometry((page->width() - width) / 2, page->height() - height - kMargin, width, height);
}
