/*
 * Lays out a screen's top bar: leading area, title, the screen's own buttons, then the window
 * controls, all inside a drag area. The leading control is either passed in, or a back button made
 * here when there is a route stack. That back button follows the stack through showLeading, which
 * also changes the leading area's width and so moves the title.
 */
#include "shell/root/app_top_bar.h"

#include "shell/keyboard/route_stack.h"
#include "shell/widgets/top_nav_back_button.h"
#include "shell/window/window_chrome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace {

constexpr int kDefaultTitleSpacingPx = 16;
constexpr int kTrailingMarginPx = 8;
// Between the bar's own controls, so that two text buttons ("Perform", "Edit") do not touch.
constexpr int kTrailingSpacingPx = 6;

// The title gives way to the bar's buttons on a narrow window: it shrinks and ends in an ellipsis
// instead of pushing the buttons over each other. Its text stays whole for whoever reads it.
class TopBarTitleLabel final : public QLabel {
public:
    using QLabel::QLabel;

    // Without this the layout would keep the full text's width and the title could not shrink.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        // Only the drawn string is cut; text() still returns the whole title.
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
    }
};

} // namespace

AppTopBar::AppTopBar(const QString &title, QWidget *parent) : AppTopBar(title, Options{}, parent) {}

AppTopBar::AppTopBar(const QString &title, Options options, QWidget *parent)
    : QWidget(parent), m_dragArea(new WindowDragArea(this)), m_leadingArea(new QWidget(m_dragArea)), m_title(new TopBarTitleLabel(title, m_dragArea))
{
    setObjectName(QStringLiteral("appTopBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(kHeightPx);
    auto *frame = new QHBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_dragArea);

    m_leading = options.leading;
    // A control passed in wins: with both given, the route stack is ignored here and below, and
    // the control stays visible.
    if (m_leading == nullptr && options.routes != nullptr)
        m_leading = new TopNavBackButton(*options.routes, options.messages);
    auto *leading = new QHBoxLayout(m_leadingArea);
    leading->setContentsMargins(0, 0, 0, 0);
    leading->setSpacing(0);
    leading->addWidget(new WindowCaptionInset);
    if (m_leading != nullptr)
        leading->addWidget(m_leading, 0, Qt::AlignVCenter);
    leading->addStretch(1);
    if (options.leading == nullptr && options.routes != nullptr) {
        RouteStack *routes = options.routes;
        // The bar asks about its own route, so a bar lying under another route gets its own answer
        // and not the top one's.
        auto follow = [this, routes] { showLeading(routes->canPopRouteOf(this)); };
        connect(routes, &RouteStack::topRouteChanged, this, follow);
        // Sets the first state, since the signal reports only later changes. With the bar as the
        // connection's context, Qt drops the connection when the bar is destroyed.
        follow();
    } else {
        showLeading(m_leading != nullptr);
    }

    m_title->setObjectName(QStringLiteral("appTopBarTitle"));
    // paintEvent draws the characters as they are, so the label must measure them as plain text
    // too and not detect markup in a title.
    m_title->setTextFormat(Qt::PlainText);
    auto *row = new QHBoxLayout(m_dragArea);
    row->setContentsMargins(0, 0, kTrailingMarginPx, 0);
    row->setSpacing(0);
    row->addWidget(m_leadingArea);
    // A given spacing of 0 is kept as 0; only a missing one becomes 16.
    row->addSpacing(options.titleSpacing.value_or(kDefaultTitleSpacingPx));
    row->addWidget(m_title);
    row->addStretch(1);
    m_trailing = new QHBoxLayout;
    m_trailing->setSpacing(kTrailingSpacingPx);
    row->addLayout(m_trailing);
    row->addWidget(new WindowControls);
}

void AppTopBar::setTitle(const QString &title)
{
    m_title->setText(title);
}

void AppTopBar::showLeading(bool shown)
{
    if (m_leading != nullptr)
        m_leading->setVisible(shown);
    // The caption inset is always kept, and 56 is added only for a shown control. The fixed width
    // is needed because the stretch inside the area would otherwise leave its size to the row.
    m_leadingArea->setFixedWidth(kWindowCaptionInsetWidthPx + (shown ? kLeadingControlWidthPx : 0));
}
