/*
 * Draws the rows of the band screen: bands with their sync state, actions such as joining, and a
 * nudge to start another band. A band row turns its arguments into facts, takes glyph, tooltip and
 * subtitle from them and leaves the layout to an ArtListRow. For a server-backed band it also
 * watches the memberships, and each delivery writes the subtitle again with the user's role. The
 * action and nudge rows paint their own frames and start their action when the left button is
 * released over them.
 */
#include "screens/band/band_rows.h"

#include "band_rules/edit_rights.h"
#include "data/repository/band_sync_eligibility.h"
#include "data/repository/membership_repository.h"
#include "data/repository/repositories.h"
#include "records/membership.h"
#include "screen_models/band/band_status_views.h"
#include "screens/art/generated_art.h"
#include "screens/library/tiles/art_list_row.h"
#include "shell/keyboard/key_scope.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/icon_button.h"
#include "shell/widgets/lucide_icon.h"
#include "shell/widgets/sized_font.h"
#include "shell/widgets/widget_tap.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kRowArtRadiusPx = 5;
constexpr int kSubtitlePx = 12;
constexpr IconButtonStyle kDetailsButtonStyle{44, 20, 6};
constexpr IconButtonStyle kNudgeCloseStyle{32, 16, 6};

// Both cloud-off states share one icon, so the caller has to tell the error apart by colour. The
// smartphone is also the result for a value without a case.
LucideGlyph glyphOf(BandRowGlyph glyph)
{
    switch (glyph) {
    case BandRowGlyph::personOff:
        return LucideGlyph::userX;
    case BandRowGlyph::cloudOffOutline:
    case BandRowGlyph::cloudOffError:
        return LucideGlyph::cloudOff;
    case BandRowGlyph::cloudDone:
        return LucideGlyph::cloudCheck;
    case BandRowGlyph::smartphone:
        break;
    }
    return LucideGlyph::smartphone;
}

QLabel *mutedLabel(const QString &text, int pixelSize, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(sizedFont(label->font(), pixelSize));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

CurrentBadge::CurrentBadge(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setObjectName(QStringLiteral("currentBadge"));
    setTextFormat(Qt::PlainText);
    setFont(sizedFont(font(), kTextPx, QFont::DemiBold));
    // Pairs with the Highlight fill in paintEvent; change both together to keep the text readable.
    setForegroundRole(QPalette::HighlightedText); // on-primary
    setContentsMargins(6, 2, 6, 2);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Paints the rounded fill first and lets QLabel draw the text over it.
void CurrentBadge::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadiusPx, kRadiusPx);
    painter.fillPath(shape, palette().color(QPalette::Highlight)); // primary
    // QLabel opens its own painter on this widget, and Qt allows only one active painter per
    // device, so this one must end first.
    painter.end();
    QLabel::paintEvent(event);
}

BandListRow::BandListRow(Services services, Args args, QWidget *parent)
    : QWidget(parent), m_args(std::move(args)), m_subtitle(mutedLabel(QString(), kSubtitlePx, this))
{
    setObjectName(QStringLiteral("bandListRow"));
    m_subtitle->setObjectName(QStringLiteral("bandListRowSubtitle"));
    m_subtitle->setWordWrap(true);
    // Caps the wrapped text at two lines plus 2 px: with a line spacing of 15 px that is 32 px,
    // and further lines are cut off.
    m_subtitle->setMaximumHeight(2 * m_subtitle->fontMetrics().lineSpacing() + 2);

    auto *trailing = new QWidget(this);
    auto *trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(4);
    // No role is set here, as the memberships are not known yet; showSubtitle builds its own facts
    // with the role added.
    const BandRowFacts facts{.current = m_args.current, .cloud = isServerBacked(m_args.band), .unsynced = m_args.unsynced,
                             .accessLost = m_args.accessLost, .lastSyncFailed = m_args.lastSyncFailed, .narrow = m_args.narrow};
    auto *glyph = new LucideIcon(glyphOf(bandRowGlyph(facts)), kGlyphPx, trailing);
    glyph->setObjectName(QStringLiteral("bandSyncGlyph"));
    // The colour is what separates a failed state from a plain cloud-off, since glyphOf gives both
    // the same icon.
    if (bandRowGlyph(facts) == BandRowGlyph::cloudOffError)
        glyph->setColor(palette().color(QPalette::BrightText));
    glyph->setToolTip(bandRowGlyphTooltip(facts, m_args.band.name()));
    m_glyph = glyph;
    trailingRow->addWidget(glyph, 0, Qt::AlignVCenter);
    // The button exists only when the callback is set, which is why its click handler calls
    // onOpenDetail without a check. The long press further down follows the same condition.
    if (m_args.narrow && m_args.onOpenDetail) {
        auto *details = new IconButton(LucideGlyph::info, kDetailsButtonStyle, trailing);
        details->setObjectName(QStringLiteral("bandDetailsButton"));
        details->setAccessibleName(QStringLiteral("Band details"));
        ShortcutTooltip::attach(details, QStringLiteral("Band details"), QStringLiteral("Right"));
        connect(details, &QAbstractButton::clicked, this, [this] { m_args.onOpenDetail(); });
        m_details = details;
        trailingRow->addWidget(details, 0, Qt::AlignVCenter);
    }

    ArtListRow::Args row;
    auto *art = new GeneratedArt(services.art, m_args.band.name(), kArtPx);
    row.art = art;
    row.artSize = kArtPx;
    row.title = m_args.band.name();
    QFont title = font();
    title.setWeight(m_args.current ? QFont::DemiBold : QFont::Normal);
    row.titleStyle = title;
    // In the narrow layout the badge is left out, and the current band is marked by the heavier
    // title and the tint from paintEvent.
    if (m_args.current && !m_args.narrow)
        row.titleBadge = new CurrentBadge(QStringLiteral("Current"));
    row.subtitle = m_subtitle;
    row.trailing = trailing;
    row.highlighted = m_args.highlighted;
    row.onTap = m_args.onTap;
    if (m_args.narrow && m_args.onOpenDetail)
        row.onLongPressAt = [this](QPoint) { m_args.onOpenDetail(); };
    m_row = new ArtListRow(services.clock, std::move(row), this);
    auto *box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_row);

    // Gives the row a subtitle without a role straight away: a local band keeps it, a
    // server-backed one shows it until memberships arrive.
    showSubtitle({});
    if (facts.cloud) {
        // Stream and subscription are both kept in members so that they last beyond this
        // constructor.
        m_membershipsStream = services.repositories.memberships().watchAll(m_args.band.id());
        m_membershipsWatch = m_membershipsStream->subscribe([this](const std::vector<Membership> &memberships) { showSubtitle(memberships); });
    }
}

void BandListRow::setHighlighted(bool highlighted)
{
    m_row->setHighlighted(highlighted);
}

// Qt paints a parent before its children, so the tint lies behind the ArtListRow that fills this
// widget.
void BandListRow::paintEvent(QPaintEvent *)
{
    if (!m_args.current)
        return;
    QPainter painter(this);
    QColor tint = palette().color(QPalette::Highlight); // primary
    tint.setAlphaF(kCurrentTintOpacity);
    painter.fillRect(rect(), tint);
}

// Builds the facts anew on each call, so the role badge always comes from the memberships just
// passed in; an empty list is a valid input.
void BandListRow::showSubtitle(const std::vector<Membership> &memberships)
{
    BandRowFacts facts{.current = m_args.current, .cloud = isServerBacked(m_args.band), .unsynced = m_args.unsynced,
                       .accessLost = m_args.accessLost, .lastSyncFailed = m_args.lastSyncFailed, .narrow = m_args.narrow};
    facts.roleBadge = roleBadgeLabel(memberships, m_args.uid);
    m_subtitle->setText(bandRowSubtitle(facts));
}

BandHubActionRow::BandHubActionRow(Args args, QWidget *parent) : QWidget(parent), m_args(std::move(args)), m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("bandHubActionRow"));
    setEnabled(m_args.enabled);
    setCursor(m_args.enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAccessibleName(m_args.label);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(12);
    // Only reserves the space and holds the icon; the outline around it is drawn by paintEvent.
    auto *square = new QWidget(this);
    square->setFixedSize(kSquarePx, kSquarePx);
    auto *icon = new LucideIcon(m_args.icon, 28, square);
    icon->setColor(palette().color(QPalette::Link));
    // Half of the space left beside the 28 px icon goes on each side, which centres it.
    icon->move((kSquarePx - 28) / 2, (kSquarePx - 28) / 2);
    row->addWidget(square, 0, Qt::AlignVCenter);
    m_label->setText(m_args.label);
    m_label->setTextFormat(Qt::PlainText);
    QFont labelFont = m_label->font();
    labelFont.setWeight(QFont::Medium);
    m_label->setFont(labelFont);
    // Only the label's palette is changed, so the link colour does not spread to the rest of the
    // row.
    QPalette labelPalette = m_label->palette();
    labelPalette.setColor(QPalette::WindowText, palette().color(QPalette::Link));
    m_label->setPalette(labelPalette);
    row->addWidget(m_label, 1, Qt::AlignVCenter);
    ShortcutTooltip::attach(this, m_args.tooltip, m_args.keys);
    // The effect applies to the whole widget, so icon, label and painted outline dim together.
    if (!m_args.enabled) {
        auto *dim = new QGraphicsOpacityEffect(this);
        dim->setOpacity(kDisabledOpacity);
        setGraphicsEffect(dim);
    }
}

// Repaints only on a real change; the frame itself is drawn in paintEvent from the stored flag.
void BandHubActionRow::setHighlighted(bool highlighted)
{
    if (highlighted == m_args.highlighted)
        return;
    m_args.highlighted = highlighted;
    update();
}

void BandHubActionRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Lines up with the icon's square, which the layout puts 8 px from the left; a new left margin
    // needs a new value here. The half pixel centres the 1 px pen on whole pixels: at 8.5 it
    // covers 8 to 9, and with the size less 1 the right edge ends at 8 + kSquarePx.
    const QRectF square(8.5, (height() - kSquarePx) / 2.0 + 0.5, kSquarePx - 1, kSquarePx - 1);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawRoundedRect(square, kRowArtRadiusPx, kRowArtRadiusPx);
    if (m_args.highlighted) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        // A 2 px pen reaches 1 px to either side of its path, so the inset of 1 keeps the frame
        // inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
}

// The release has to land inside the row, so dragging off before letting go cancels the tap.
void BandHubActionRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_args.enabled && m_args.onTap)
        runTap(*event, m_args.onTap);
}

// onStart is kept in a member because both mouse and keys use it, and it may be empty. onDismiss
// lives only in the button's handler, which calls it without a check, so it must be set.
StartOtherBandNudgeRow::StartOtherBandNudgeRow(std::function<void()> onStart, std::function<void()> onDismiss, QWidget *parent)
    : QWidget(parent), m_onStart(std::move(onStart))
{
    setObjectName(QStringLiteral("startOtherBandNudge"));
    // Lets the row take focus by Tab and by click; the key handler and the focus frame both depend
    // on it.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Rodo Dad start other band"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Start your other band"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 4, 8, 4);
    row->setSpacing(8);
    auto *icon = new LucideIcon(LucideGlyph::users, 16, this);
    icon->setColor(palette().color(QPalette::PlaceholderText));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto *text = mutedLabel(QStringLiteral("Also in another band? Start its songbook - your bandmates join free."), 13, this);
    text->setMinimumWidth(0);
    // The sentence does not force a minimum width on the row; it takes the space between the icon
    // and the dismiss button.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(text, 1, Qt::AlignVCenter);
    auto *dismiss = new IconButton(LucideGlyph::x, kNudgeCloseStyle, this);
    dismiss->setObjectName(QStringLiteral("nudgeDismissButton"));
    dismiss->setAccessibleName(QStringLiteral("Dismiss"));
    ShortcutTooltip::attach(dismiss, QStringLiteral("Dismiss"));
    connect(dismiss, &QAbstractButton::clicked, this, [onDismiss = std::move(onDismiss)] { onDismiss(); });
    m_dismiss = dismiss;
    row->addWidget(dismiss, 0, Qt::AlignVCenter);
    // Return, keypad Enter and Space start the band. They are reported as handled even when
    // onStart is empty, and other keys are passed back as not handled.
    KeyScope::on(this)->setKeyHandler([this](const KeyPress &press) {
        const KeyCombination &keys = press.combination;
        const bool starts = keys == KeyCombination::plain(Qt::Key_Return) || keys == KeyCombination::plain(Qt::Key_Enter) ||
                            keys == KeyCombination::plain(Qt::Key_Space);
        if (starts && m_onStart)
            m_onStart();
        return starts;
    });
}

// Clicks on the dismiss button do not start a band: the button accepts its own mouse events, so
// they do not reach the row.
void StartOtherBandNudgeRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onStart)
        runTap(*event, m_onStart);
}

// The frame shows keyboard focus only. Qt updates a widget when it gains or loses focus, so no
// explicit repaint is needed.
void StartOtherBandNudgeRow::paintEvent(QPaintEvent *)
{
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}
