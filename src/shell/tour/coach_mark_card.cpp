/*
 * Builds, arranges and paints the caption card of a tour stop. The constructor creates the widgets
 * from the content and starts with the counter beside the buttons. layOutForWidth then measures
 * the label texts for a given width, has placeFooter rearrange the footer if the outcome differs,
 * and returns the height. The card acts on nothing itself: clicks go to the callbacks in the
 * content.
 */
#include "shell/tour/coach_mark_card.h"

#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/layouts/flow_row_layout.h"
#include "shell/tour/model/coach_mark_caption.h"
#include "shell/tour/model/coach_mark_geometry.h"
#include "shell/widgets/sized_font.h"

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kCaptionFontPx = 16;
constexpr int kCounterFontPx = 11;
constexpr int kButtonFontPx = 14;
constexpr int kCaptionGapPx = 6;
constexpr int kButtonGapPx = 4;
constexpr int kCardPaddingLeftPx = 14;
constexpr int kCardPaddingTopPx = 10;
constexpr int kCardPaddingRightPx = 8;
constexpr int kCardPaddingBottomPx = 8;

// The label shows rich text, so each span is escaped after parsing: a caption with "<" shows that
// character, and the only tags are the ones added here for bold parts.
QString captionHtml(const QString &caption)
{
    QString html;
    for (const CoachMarkCaptionSpan &span : parseCoachMarkCaptionSpans(caption)) {
        const QString text = span.text.toHtmlEscaped();
        html += span.bold ? QStringLiteral("<span style=\"font-weight:600\">") + text + QStringLiteral("</span>") : text;
    }
    return html;
}

// The callback is copied into the connection, so it lasts as long as the button. An empty callback
// gives a button that does nothing when clicked.
QPushButton *cardButton(const QString &label, QWidget *parent, const std::function<void()> &onClick)
{
    auto *button = new QPushButton(label, parent);
    button->setFont(sizedFont(button->font(), kButtonFontPx, QFont::Medium));
    button->setFocusPolicy(Qt::NoFocus); // Enter and Esc belong to the tour while it runs
    QObject::connect(button, &QPushButton::clicked, button, [onClick] {
        if (onClick)
            onClick();
    });
    return button;
}

} // namespace

CoachMarkCard::CoachMarkCard(Content content, QWidget *parent)
    : QWidget(parent), m_caption(new QLabel(this)), m_counter(new QLabel(this)), m_buttons(new QWidget(this))
{
    setObjectName(QStringLiteral("coachMarkCard"));
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 140));
    setGraphicsEffect(shadow);

    m_caption->setObjectName(QStringLiteral("coachMarkCaption"));
    m_caption->setTextFormat(Qt::RichText);
    m_caption->setText(captionHtml(content.caption));
    m_caption->setWordWrap(true);
    m_caption->setFont(sizedFont(m_caption->font(), kCaptionFontPx));

    m_counter->setObjectName(QStringLiteral("coachMarkCounter"));
    m_counter->setText(QString::number(content.stopNumber) + QStringLiteral(" of ") + QString::number(content.stopCount));
    m_counter->setFont(sizedFont(m_counter->font(), kCounterFontPx, QFont::Medium));
    m_counter->setForegroundRole(QPalette::PlaceholderText);

    // Widgets flow in the order they are added: Skip, Back, then the primary button. They are
    // aligned right and wrap to a further line when the width runs out.
    auto *flow = new FlowRowLayout(kButtonGapPx, kButtonGapPx, m_buttons);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setLineAlignment(Qt::AlignRight);
    if (!content.isLastStop) {
        QPushButton *skip = cardButton(QStringLiteral("Skip"), m_buttons, content.onSkip);
        skip->setObjectName(QStringLiteral("coachMarkSkip"));
        skip->setFlat(true);
        ShortcutTooltip::attach(skip, QStringLiteral("Skip tour"), QStringLiteral("Esc"));
        flow->addWidget(skip);
        // Only the text buttons that exist are recorded, because layOutForWidth measures this list
        // to decide whether the footer fits.
        m_textButtons.push_back(skip);
    }
    // The callback alone decides whether Back appears; the stop number is not consulted.
    if (content.onBack) {
        QPushButton *back = cardButton(QStringLiteral("Back"), m_buttons, content.onBack);
        back->setObjectName(QStringLiteral("coachMarkBack"));
        back->setFlat(true);
        back->setToolTip(QStringLiteral("Previous step"));
        flow->addWidget(back);
        m_textButtons.push_back(back);
    }
    const QString primaryLabel = content.isLastStop ? QStringLiteral("Done") : QStringLiteral("Next");
    m_primary = cardButton(primaryLabel, m_buttons, content.onNext);
    m_primary->setObjectName(QStringLiteral("coachMarkPrimary"));
    // A widget's own sheet wins over the application's, so this button keeps its fixed colours in
    // every theme while its radius and padding still come from the application's sheet.
    m_primary->setStyleSheet(QStringLiteral("QPushButton { background: #FFC940; color: rgba(0, 0, 0, 222); }"));
    ShortcutTooltip::attach(m_primary, primaryLabel, QStringLiteral("Enter"));
    flow->addWidget(m_primary);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kCardPaddingLeftPx, kCardPaddingTopPx, kCardPaddingRightPx, kCardPaddingBottomPx);
    column->setSpacing(kCaptionGapPx);
    column->addWidget(m_caption);
    m_footer = new QGridLayout;
    m_footer->setContentsMargins(0, 0, 0, 0);
    m_footer->setHorizontalSpacing(kButtonGapPx);
    m_footer->setVerticalSpacing(kCaptionGapPx);
    column->addLayout(m_footer);
    // Needs the footer, the counter and the buttons to exist already. It also sets the flag that
    // layOutForWidth compares against.
    placeFooter(true);
}

// Both widgets are taken out of the grid first, since adding them again would leave their old
// cells behind. Removing does not delete them, and on the first call, when they are not in the
// grid yet, it does nothing.
void CoachMarkCard::placeFooter(bool oneRow)
{
    m_counterOnOwnLine = !oneRow;
    m_footer->removeWidget(m_counter);
    m_footer->removeWidget(m_buttons);
    if (oneRow) {
        m_footer->addWidget(m_counter, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
        m_footer->addWidget(m_buttons, 0, 1);
        m_footer->setColumnStretch(1, 1);
    } else {
        // Each widget spans both columns here, so the column stretch left over from the one-row
        // form has no effect on them.
        m_footer->addWidget(m_counter, 0, 0, 1, 2, Qt::AlignLeft);
        m_footer->addWidget(m_buttons, 1, 0, 1, 2);
    }
}

int CoachMarkCard::layOutForWidth(int width)
{
    const QFontMetricsF counterMetrics(m_counter->font());
    CoachMarkFooterWidths widths;
    widths.counter = counterMetrics.horizontalAdvance(m_counter->text());
    for (const QPushButton *button : m_textButtons)
        widths.textButtonLabels.push_back(QFontMetricsF(button->font()).horizontalAdvance(button->text()));
    widths.primaryLabel = QFontMetricsF(m_primary->font()).horizontalAdvance(m_primary->text());
    // The footer has the card's width less the side paddings: a width of 300 leaves 300 - 14 - 8 =
    // 278 pixels.
    const bool oneRow = coachMarkFooterFitsOneRow(widths, width - kCardPaddingLeftPx - kCardPaddingRightPx);
    // The two flags have opposite meanings, so equal values mean the arrangement has to change. If
    // all fits (true) while the counter has its own line (true), the footer goes back to one row.
    if (oneRow == m_counterOnOwnLine)
        placeFooter(oneRow);
    // Drops the cached sizes, so that the height below reflects the present footer.
    layout()->invalidate();
    // The wrapped caption makes the height depend on the width. The full width is passed because
    // the layout subtracts its own margins. The card itself is not resized here.
    return layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : layout()->sizeHint().height();
}

// Paints the rounded fill by hand and leaves the corners outside it untouched, so the shadow
// effect, which follows the painted shape, is rounded too.
void CoachMarkCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(QRectF(rect()), kRadiusPx, kRadiusPx);
}
