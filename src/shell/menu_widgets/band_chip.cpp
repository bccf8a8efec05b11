/*
 * Builds the band chip from a button that paints nothing itself and a child pill that paints the
 * background, including the button's hover and press. The pill ignores the mouse, so clicks reach
 * the chip, which calls the opener in BandMenuState, and the chip asks the pill to repaint when
 * its own state changes. Showing or hiding the name goes from the chip to the pill, whose size
 * hint the chip passes on as its own. The status dot can follow the sync phase through a
 * subscription.
 */
#include "shell/menu_widgets/band_chip.h"

#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/menu/band_menu_state.h"
#include "shell/widgets/band_chip_dot.h"
#include "shell/widgets/bundled_png.h"
#include "shell/widgets/elided_label.h"
#include "shell/widgets/sized_font.h"
#include "sync/sync_status_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

const QString kProductIcon = QStringLiteral(":/assets/branding/songbook-icon-dark.png");

// The filled circle of the chip's status, with the tooltip the state gives it.
class BandStatusDot final : public QWidget {
public:
    explicit BandStatusDot(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("bandStatusDot"));
        setFixedSize(BandHubPill::kDotPx, BandHubPill::kDotPx);
    }

    // Hides QWidget::show within this class: it sets the colour and tooltip and does not change
    // the visibility.
    void show(const BandChipDot &dot)
    {
        m_color = QColor::fromRgba(dot.color);
        setToolTip(dot.tooltip);
        update();
    }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_color = QColor::fromRgba(kBandDotGrey);
};

} // namespace

BandHubPill::BandHubPill(const BandChipData &data, bool showName, QWidget *parent)
    : QWidget(parent), m_icon(new QLabel(this)), m_name(new ElidedLabel(data.bandName, this)), m_dot(new BandStatusDot(this)),
      m_showName(showName)
{
    setObjectName(QStringLiteral("bandHubPill"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_icon->setObjectName(QStringLiteral("bandHubIcon"));
    m_icon->setAccessibleName(QStringLiteral("Rodo Dad"));
    m_icon->setScaledContents(true);
    m_icon->setPixmap(bundledPng(kProductIcon));
    m_name->setFont(sizedFont(m_name->font(), kNamePx, QFont::DemiBold));
    m_name->setForegroundRole(QPalette::PlaceholderText);
    m_name->setMaximumWidth(kNameMaxWidthPx);
    auto *dot = static_cast<BandStatusDot *>(m_dot);
    // data is captured by value, because the subscription can call this after the constructor's
    // reference argument is gone.
    const auto showDot = [dot, data](SyncPhase phase) {
        dot->show(bandChipDot(data.serverBacked, data.syncStatus != nullptr, data.signedOut, phase));
    };
    // The phase is followed only for a signed-in, server-backed band; otherwise the dot keeps what
    // the call below gives it.
    if (data.syncStatus != nullptr && data.serverBacked && !data.signedOut)
        data.syncStatus->subscribe(this, [showDot](const SyncStatus &status) { showDot(status.phase); });
    showDot(data.syncStatus != nullptr ? data.syncStatus->phase() : SyncPhase::idle);
    layOut();
}

void BandHubPill::setShowName(bool show)
{
    if (show == m_showName)
        return;
    m_showName = show;
    updateGeometry();
    // Called directly because the icon and name need placing again even when the pill's size stays
    // the same and no resize event comes.
    layOut();
}

// Without the name the width is 2 * 12 + 36 = 60; with a name of 110 pixels or more it is 24 + 26
// + 6 + 110 = 166.
QSize BandHubPill::sizeHint() const
{
    if (!m_showName)
        return {2 * kPaddingPx + kIconAlonePx, kHeightPx};
    const int name = std::min(kNameMaxWidthPx, m_name->sizeHint().width());
    return {2 * kPaddingPx + kIconNamedPx + kNameGapPx + name, kHeightPx};
}

void BandHubPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadiusPx, kRadiusPx);
    painter.fillPath(shape, palette().color(QPalette::Button)); // surface-container-high
    // The pill gets no mouse events, so hover and press are read from the parent button; under a
    // parent that is no button, neither is drawn.
    const auto *button = qobject_cast<const QAbstractButton *>(parentWidget());
    if (button != nullptr && (button->isDown() || button->underMouse())) {
        QColor hover = palette().color(QPalette::Highlight);
        hover.setAlphaF(button->isDown() ? 0.16f : 0.08f);
        painter.fillPath(shape, hover);
    }
}

void BandHubPill::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void BandHubPill::layOut()
{
    const int icon = m_showName ? kIconNamedPx : kIconAlonePx;
    m_icon->setGeometry(kPaddingPx, (height() - icon) / 2, icon, icon);
    m_name->setVisible(m_showName);
    if (m_showName) {
        const int left = kPaddingPx + icon + kNameGapPx;
        const int nameHeight = m_name->sizeHint().height();
        // At a width of 166 the name may take 166 - 44 - 12 = 110; at 50 the result of -6 is
        // raised to 0.
        m_name->setGeometry(left, (height() - nameHeight) / 2, std::max(0, std::min(kNameMaxWidthPx, width() - left - kPaddingPx)), nameHeight);
    }
    m_dot->move(width() - kDotInsetPx - kDotPx, height() - kDotInsetPx - kDotPx);
    m_dot->raise();
}

// The pill is given m_data, not data, which has already been moved from; this relies on m_data
// being declared before m_pill.
BandChip::BandChip(BandChipData data, bool showName, QWidget *parent)
    : QAbstractButton(parent), m_data(std::move(data)), m_showName(showName), m_pill(new BandHubPill(m_data, showName, this))
{
    setObjectName(QStringLiteral("bandChip"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus); // Ctrl+B is the keyboard's way to the Rodo Dad
    auto *box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_pill);
    ShortcutTooltip::attach(this, QStringLiteral("Rodo Dad - ") + m_data.bandName, QStringLiteral("Ctrl+B"));
    connect(this, &QAbstractButton::pressed, m_pill, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, m_pill, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_data.band != nullptr)
            m_data.band->open(this);
    });
}

void BandChip::setExpanded(bool showName)
{
    if (showName == m_showName)
        return;
    m_showName = showName;
    m_pill->setShowName(showName);
    updateGeometry();
}

ElidedLabel *BandChip::nameLabel() const
{
    return m_pill->nameLabel();
}

QSize BandChip::sizeHint() const
{
    return m_pill->sizeHint();
}

bool BandChip::event(QEvent *event)
{
    // Hover is painted by the pill, so the pill must be repainted when the pointer enters or
    // leaves the chip.
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
        m_pill->update();
    return QAbstractButton::event(event);
}

// QAbstractButton leaves paintEvent pure virtual, so the override is needed even though it is
// empty.
void BandChip::paintEvent(QPaintEvent *)
{
    // The pill draws the chip, with its hover and press.
}
