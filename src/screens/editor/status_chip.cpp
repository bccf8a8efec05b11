/*
 * Builds the chip's row once, a message and three icon buttons, and keeps the last status it was
 * given. setStatus() fills the row from that status and hides the PDF and format buttons when
 * their callbacks are missing. The buttons look their callbacks up in the stored status when they
 * are used, so a new status needs no reconnecting.
 */
#include "screens/editor/status_chip.h"

#include "chart/convert/chart_formats.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/elided_label.h"
#include "shell/widgets/icon_button.h"
#include "shell/widgets/sized_font.h"

#include <QHBoxLayout>
#include <QMenu>

namespace {

constexpr int kChipPaddingPx = 6;
constexpr int kSmallButtonPx = 22;
constexpr int kSmallIconPx = 14;
constexpr int kPdfIconPx = 16;

} // namespace

StatusChip::StatusChip(QWidget *parent) : QFrame(parent)
{
    // The style sheet below selects by this name, which keeps the border and background off the
    // child widgets. Change both together or the chip loses its look.
    setObjectName(QStringLiteral("statusChip"));
    // Maximum lets the layout shrink the chip below its size hint but not stretch it further, so a
    // short message gets a short chip.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("#statusChip { border-radius: %1px; background: palette(alternate-base); }").arg(kCornerRadiusPx));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kChipPaddingPx * 2, 2, kChipPaddingPx, 2);
    row->setSpacing(kChipPaddingPx);
    m_message = new ElidedLabel(QString(), this);
    m_message->setObjectName(QStringLiteral("statusMessage"));
    m_message->setFont(sizedFont(m_message->font(), kMessageTextPx));
    row->addWidget(m_message, 1);

    m_keepAsPdf = new IconButton(LucideGlyph::fileText, IconButtonStyle{kPdfButtonPx, kPdfIconPx, 5}, this);
    m_keepAsPdf->setObjectName(QStringLiteral("keepAsPdfButton"));
    ShortcutTooltip::attach(m_keepAsPdf, QStringLiteral("Keep as PDF instead (stays on this device, won't sync)"));
    connect(m_keepAsPdf, &QAbstractButton::clicked, this, [this] {
        if (m_status.keepAsPdf)
            m_status.keepAsPdf();
    });
    row->addWidget(m_keepAsPdf);

    m_format = new IconButton(LucideGlyph::arrowDown, IconButtonStyle{kSmallButtonPx, kSmallIconPx, 5}, this);
    m_format->setObjectName(QStringLiteral("changeFormatButton"));
    ShortcutTooltip::attach(m_format, QStringLiteral("Change format"));
    connect(m_format, &QAbstractButton::clicked, this, &StatusChip::chooseFormat);
    row->addWidget(m_format);

    // Unlike the other two buttons, this one stays visible whatever the status holds; with no undo
    // callback a click does nothing.
    m_undo = new IconButton(LucideGlyph::x, IconButtonStyle{kSmallButtonPx, kSmallIconPx, 5}, this);
    m_undo->setObjectName(QStringLiteral("statusUndoButton"));
    ShortcutTooltip::attach(m_undo, QStringLiteral("Undo"));
    connect(m_undo, &QAbstractButton::clicked, this, [this] {
        // The undo changes the page, which may replace this chip's status.
        const std::function<void()> undo = m_status.undo;
        // Runs the local copy, since a setStatus() made from within the undo would overwrite the
        // stored function while it is still running.
        if (undo)
            undo();
    });
    row->addWidget(m_undo);
}

void StatusChip::setStatus(const StatusAction &status)
{
    m_status = status;
    m_message->setText(status.message);
    // A status without a detail sets an empty tooltip, which clears the one left by the status
    // before.
    m_message->setToolTip(status.detail.value_or(QString()));
    m_keepAsPdf->setVisible(static_cast<bool>(status.keepAsPdf));
    m_format->setVisible(static_cast<bool>(status.changeFormat));
}

QString StatusChip::message() const
{
    return m_message->text();
}

void StatusChip::chooseFormat()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("formatMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const ChartFormat &chart : chartFormats()) {
        // A format without a choice label is not offered in the menu.
        if (chart.choiceLabel.isEmpty())
            continue;
        // The format is captured by value, while the callback is read when an entry is chosen: if
        // the status changes while the menu is open, the new status's callback runs, or none.
        menu->addAction(chart.choiceLabel, this, [this, format = chart.kind] {
            const std::function<void(DetectedFormat)> change = m_status.changeFormat;
            if (change)
                change(format);
        });
    }
    // popup() returns at once, so the menu lives on the heap and deletes itself on closing. It
    // opens at the button's bottom left corner.
    menu->popup(m_format->mapToGlobal(QPoint(0, m_format->height())));
}
