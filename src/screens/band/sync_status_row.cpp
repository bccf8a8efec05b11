/*
 * Turns each sync status into an icon, a coloured label, a tooltip and an optional retry button.
 * Status changes and switches of the hold flag both end in showStatus, which asks
 * syncStatusRowView what to show and copies the answer into the child widgets. The row stores no
 * status of its own: it reads the controller again when the hold flag changes, so the controller
 * must outlive the row.
 */
#include "screens/band/sync_status_row.h"

#include "screen_models/band/band_status_views.h"
#include "shell/widgets/lucide_icon.h"
#include "shell/widgets/sized_font.h"
#include "sync/sync_status_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The label asks for its text width plus 2 px up to this cap: a 180 px text gets a minimum of 182
// and stays on one line, a 400 px text gets 240 and may wrap.
constexpr int kOneLineCapPx = 240;

LucideGlyph glyphOf(SyncStatusRowView::Icon icon)
{
    switch (icon) {
    case SyncStatusRowView::Icon::cloudDone:
        return LucideGlyph::cloudCheck;
    case SyncStatusRowView::Icon::cloudSync:
        return LucideGlyph::cloudSync;
    case SyncStatusRowView::Icon::cloudQueue:
        return LucideGlyph::cloudUpload;
    case SyncStatusRowView::Icon::cloudOff:
        break;
    }
    return LucideGlyph::cloudOff;
}

} // namespace

SyncStatusRow::SyncStatusRow(SyncStatusController &status, std::function<void()> onRetry, bool holdErrors, QWidget *parent)
    : QWidget(parent), m_status(status), m_onRetry(std::move(onRetry)), m_holdErrors(holdErrors),
      m_icon(new LucideIcon(LucideGlyph::cloudCheck, kIconPx, this)), m_label(new QLabel(this)),
      m_retry(new QPushButton(QStringLiteral("Retry"), this))
{
    setObjectName(QStringLiteral("syncStatusRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kGapPx);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_label->setTextFormat(Qt::PlainText); // the error message can quote the server
    m_label->setWordWrap(true);
    m_label->setFont(sizedFont(m_label->font(), kTextPx));
    // Room for two lines and 2 px of slack: a line spacing of 15 gives a maximum of 32, so a long
    // message can't push the row taller.
    m_label->setMaximumHeight(2 * m_label->fontMetrics().lineSpacing() + 2);
    row->addWidget(m_label, 1, Qt::AlignVCenter);
    m_retry->setObjectName(QStringLiteral("syncRetryButton"));
    m_retry->setFlat(true);
    m_retry->setFont(sizedFont(m_retry->font(), kTextPx));
    m_retry->setCursor(Qt::PointingHandCursor);
    connect(m_retry, &QPushButton::clicked, this, [this] {
        if (m_onRetry)
            m_onRetry();
    });
    row->addWidget(m_retry, 0, Qt::AlignVCenter);
    m_status.subscribe(this, [this](const SyncStatus &value) { showStatus(value); });
    // Fills the row from the current status at once, without waiting for the next change.
    showStatus(m_status.status());
}

void SyncStatusRow::setHoldErrors(bool hold)
{
    if (hold == m_holdErrors)
        return;
    // The status itself is unchanged, but the same status can read differently once errors are
    // held or released, so it is shown again.
    m_holdErrors = hold;
    showStatus(m_status.status());
}

void SyncStatusRow::showStatus(const SyncStatus &status)
{
    // Whether a retry action exists is part of the input, so the view can leave the button out
    // when a click would do nothing.
    const SyncStatusRowView view = syncStatusRowView(status, m_holdErrors, static_cast<bool>(m_onRetry));
    const QColor color = palette().color(view.errorColor ? QPalette::BrightText : QPalette::PlaceholderText);
    m_icon->setGlyph(glyphOf(view.icon));
    m_icon->setColor(color);
    m_label->setText(view.label);
    // One line while the row has room for it; wrapped to two only when narrower.
    m_label->setMinimumWidth(std::min(m_label->fontMetrics().horizontalAdvance(view.label) + 2, kOneLineCapPx));
    QPalette labelPalette = m_label->palette();
    labelPalette.setColor(QPalette::WindowText, color);
    m_label->setPalette(labelPalette);
    m_retry->setVisible(view.showsRetry);
    setToolTip(view.tooltip);
}
