/*
 * Lays out a scrollable page of doorway rows and runs the action behind the one the user opens. A
 * static table gives each row its icon, texts and keys, and the keyboard list builds the rows from
 * it by index. A click selects its row and opens it through the list, so it ends in activate()
 * just as the list's own open does. The first and last doorways call a plain callback, while the
 * middle one awaits a task. That task's progress is held in m_busy, which blocks a second run and
 * decides whether the row shows its spinner.
 */
#include "screens/library/welcome_card/empty_band_welcome_card.h"

#include "common/async/fire_and_forget.h"
#include "screen_models/colors.h"
#include "screens/library/tiles/library_row_highlight.h"
#include "shell/keyboard/key_caps_label.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "shell/widgets/lucide_icon.h"
#include "shell/widgets/progress_spinner.h"
#include "shell/widgets/sized_font.h"
#include "shell/widgets/widget_tap.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedLayout>
#include <QStringList>
#include <QVBoxLayout>

namespace {

constexpr int kCardMarginPx = 24;
constexpr int kCardIconPx = 32;
constexpr qreal kCardIconOpacity = 0.7;
constexpr int kDoorwayIconPx = 22;
constexpr qreal kDoorwaySpinnerStroke = 2;
constexpr int kDoorwayIconGapPx = 12;
constexpr int kDoorwayKeysGapPx = 8;
constexpr qreal kHintOpacity = 0.85;

// The fixed content of one row. The keys member is a plain function pointer, so the lambdas in the
// table must capture nothing; they get the key texts as an argument when a row is built.
struct WelcomeDoorway {
    LucideGlyph icon;
    const char *title;
    const char *subtitle;
    // The keys of the commands the doorway stands for.
    QStringList (*keys)(const EmptyBandWelcomeCard::Keys &keys);
};

// Looks the row up in a table built once, on first use. The index goes in unchecked, so it must
// lie between 0 and kDoorwayCount - 1.
const WelcomeDoorway &doorway(int index)
{
    using Keys = EmptyBandWelcomeCard::Keys;
    // The order is tied to the switch in activate() and to kExploreDoorway: entry 0 starts a song,
    // entry 1 explores the samples, entry 2 opens the band hub. Moving an entry means changing
    // those too.
    static const WelcomeDoorway doorways[EmptyBandWelcomeCard::kDoorwayCount] = {
        {LucideGlyph::copyPlus, "Start your songbook", "Create or import your first song",
         [](const Keys &keys) { return QStringList{keys.newSong, keys.importSong}; }},
        {LucideGlyph::sparkles, "Explore the sample songs", "7 ready-to-play charts, including a ChordPro tour",
         [](const Keys &) { return QStringList{}; }},
        {LucideGlyph::users, "Open Rodo Dad", "Back up your songbook, sync your devices, share it with your band.",
         [](const Keys &keys) { return QStringList{keys.openBandHub}; }},
    };
    return doorways[index];
}

// Plain text format keeps Qt from reading markup into a string, and word wrap lets a label grow in
// height when the card is narrow.
QLabel *cardText(const QString &text, qreal pixelSize, QFont::Weight weight, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(sizedFont(label->font(), pixelSize, weight));
    return label;
}

// Text in the variant colour, optionally faded.
QLabel *variantText(const QString &text, QWidget *parent, qreal opacity = 1.0)
{
    QLabel *label = cardText(text, 12, QFont::Normal, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, withOpacity(palette.color(QPalette::PlaceholderText), opacity));
    label->setPalette(palette);
    return label;
}

// One doorway: its icon (or the spinner while busy), title over subtitle and its keys as caps,
// inside the list's row highlight. A click selects it and opens it.
class WelcomeDoorwayRow final : public QWidget {
public:
    // The key texts are resolved here once, so a row keeps the keys it was built with.
    WelcomeDoorwayRow(int index, const EmptyBandWelcomeCard::Keys &commandKeys, Clock &clock, std::function<void()> onClick, QWidget *parent)
        : QWidget(parent), m_onClick(std::move(onClick))
    {
        const WelcomeDoorway &door = doorway(index);
        const QStringList doorKeys = door.keys(commandKeys);
        setObjectName(QStringLiteral("welcomeDoorway%1").arg(index));
        auto *body = new QWidget;
        auto *row = new QHBoxLayout(body);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(0);
        auto *iconSlot = new QWidget(body);
        iconSlot->setFixedSize(kDoorwayIconPx, kDoorwayIconPx);
        // Page 0 is the icon and page 1 the spinner; setBusy() and showsSpinner() rely on this
        // order. The slot has a fixed size, so switching pages does not shift the texts beside it.
        m_icons = new QStackedLayout(iconSlot);
        auto *icon = new LucideIcon(door.icon, kDoorwayIconPx, iconSlot);
        icon->setColor(palette().color(QPalette::Highlight));
        m_icons->addWidget(icon);
        m_icons->addWidget(new ProgressSpinner(clock, kDoorwayIconPx, kDoorwaySpinnerStroke, iconSlot));
        row->addWidget(iconSlot, 0, Qt::AlignVCenter);
        row->addSpacing(kDoorwayIconGapPx);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(cardText(QString::fromUtf8(door.title), 14, QFont::Medium, body));
        texts->addWidget(variantText(QString::fromUtf8(door.subtitle), body));
        row->addLayout(texts, 1);
        // A doorway without keys, such as the samples, gets neither the gap nor the caps, which
        // leaves that width to its texts.
        if (!doorKeys.isEmpty()) {
            row->addSpacing(kDoorwayKeysGapPx);
            auto *keys = new QHBoxLayout;
            keys->setSpacing(kDoorwayKeysGapPx);
            for (const QString &key : doorKeys) {
                auto *caps = new KeyCapsLabel(key, false, body);
                // Caps are never squeezed; the texts beside them wrap instead.
                caps->setMinimumWidth(caps->sizeHint().width());
                keys->addWidget(caps, 0, Qt::AlignVCenter);
            }
            row->addLayout(keys);
        }
        auto *frame = new QVBoxLayout(this);
        frame->setContentsMargins(0, 0, 0, 0);
        m_highlight = new LibraryRowHighlight(clock, false, body, this);
        frame->addWidget(m_highlight);
        ShortcutTooltip::attach(this, QString::fromUtf8(door.title), doorKeys.join(QStringLiteral(" / ")));
    }

    void setHighlighted(bool highlighted) { m_highlight->setHighlighted(highlighted); }
    void setBusy(bool busy) { m_icons->setCurrentIndex(busy ? 1 : 0); }
    bool showsSpinner() const { return m_icons->currentIndex() == 1; }

protected:
    // Acts on release, and only for the left button with the pointer still inside the row, so a
    // press can be called off by dragging away before letting go.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            runTap(*event, m_onClick);
    }

private:
    std::function<void()> m_onClick;
    QStackedLayout *m_icons;
    LibraryRowHighlight *m_highlight;
};

} // namespace

// Builds the whole page up front; only the rows come later, through the list's builder, which
// reads m_config, m_clock and m_busy from the card.
EmptyBandWelcomeCard::EmptyBandWelcomeCard(Config config, Clock &clock, QWidget *parent)
    : QScrollArea(parent), m_config(std::move(config)), m_clock(clock)
{
    setObjectName(QStringLiteral("emptyBandWelcomeCard"));
    // The page follows the viewport's size, so the stretches above and below the column can centre
    // it vertically when there is height to spare.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget;
    page->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(kCardMarginPx, kCardMarginPx, kCardMarginPx, kCardMarginPx);
    outer->addStretch(1);
    auto *column = new QWidget(page);
    column->setMaximumWidth(kMaxWidthPx);
    auto *items = new QVBoxLayout(column);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(8);

    auto *icon = new LucideIcon(LucideGlyph::sparkles, kCardIconPx, column);
    // The theme's link accent, which every theme carries.
    icon->setColor(withOpacity(palette().color(QPalette::Link), kCardIconOpacity));
    items->addWidget(icon, 0, Qt::AlignHCenter);
    auto *title = cardText(QStringLiteral("Your songbook starts here"), 16, QFont::Medium, column);
    title->setAlignment(Qt::AlignHCenter);
    items->addWidget(title);
    QLabel *line = variantText(QStringLiteral("Offline-first. On this device. Yours forever."), column);
    line->setAlignment(Qt::AlignHCenter);
    items->addWidget(line);
    items->addSpacing(8);

    KeyboardListNavigator::Config list;
    list.itemCount = kDoorwayCount;
    list.columns = 1;
    // The list takes the height of its rows and leaves scrolling to the card, which avoids one
    // scroll area inside another.
    list.shrinkWrap = true;
    list.scrollable = false;
    list.itemBuilder = [this](QWidget *parent, int index, bool selected) -> QWidget * {
        // A click goes through the navigator instead of calling activate() directly. Selecting
        // first matters, because openSelected() takes no index and opens whatever is selected.
        auto *row = new WelcomeDoorwayRow(index, m_config.keys, m_clock, [this, index] {
            m_navigator->select(index);
            m_navigator->openSelected();
        }, parent);
        row->setHighlighted(selected);
        // A row built while the samples are being added must start with its spinner, since
        // setBusy() reaches only the row that exists at the time it is called.
        row->setBusy(index == kExploreDoorway && m_busy);
        return row;
    };
    // Changes just the highlight on the existing row, so moving the selection leaves a running
    // spinner alone. The cast holds because itemBuilder returns only WelcomeDoorwayRow widgets.
    list.updateItem = [](QWidget *item, int, bool selected) { static_cast<WelcomeDoorwayRow *>(item)->setHighlighted(selected); };
    // The list's callback returns nothing and cannot await, so the task is handed to
    // fireAndForget. Code that calls activate() itself can await the task and receive a failure.
    list.onOpen = [this](int index) { fireAndForget(activate(index), QStringLiteral("welcome card")); };
    m_navigator = new KeyboardListNavigator(std::move(list), column);
    m_navigator->setObjectName(QStringLiteral("welcomeDoorways"));
    items->addWidget(m_navigator);
    items->addSpacing(8);

    QLabel *hint = variantText(QStringLiteral("OnSong and SongbookPro files import as-is (%1).").arg(m_config.keys.importSong), column,
                               kHintOpacity);
    hint->setAlignment(Qt::AlignHCenter);
    items->addWidget(hint);
    items->addWidget(variantText(QStringLiteral("Tip: paste any chart from Ultimate Guitar or Genius into a new song - "
                                                "StageQuire converts it automatically."),
                                 column, kHintOpacity));
    // Centred: the column grows to its widest, the space beside it takes the rest.
    auto *centred = new QHBoxLayout;
    centred->addStretch(0);
    centred->addWidget(column, 1);
    centred->addStretch(0);
    outer->addLayout(centred);
    outer->addStretch(1);
    setWidget(page);
}

EmptyBandWelcomeCard::~EmptyBandWelcomeCard()
{
    // Ends the card's life before its members are destroyed, so holders of a life token are told
    // while the card is still whole.
    m_life.end();
}

// Dispatches by table position. A callback that was not set makes its doorway do nothing, and so
// does an index outside the table.
OwnedTask<> EmptyBandWelcomeCard::activate(int index)
{
    switch (index) {
    case 0:
        if (m_config.onNewSong)
            m_config.onNewSong();
        break;
    case kExploreDoorway: {
        // The task is kept in a local for as long as it is awaited, and an exception from
        // explore() passes through the co_await to the caller of activate().
        OwnedTask<> exploring = explore();
        co_await exploring;
        break;
    }
    case 2:
        if (m_config.onOpenBandHub)
            m_config.onOpenBandHub();
        break;
    default:
        break;
    }
}

OwnedTask<> EmptyBandWelcomeCard::explore()
{
    // A second activation during a run returns at once and completes normally, without waiting for
    // the first run. The flag is set before the first co_await, so nothing can slip in between the
    // check and the set.
    if (m_busy || !m_config.onExploreSamples)
        co_return;
    setBusy(true);
    try {
        // The callback is called inside the try block as well as awaited there, so a throw from
        // the call itself also clears the busy state.
        Task<> exploring = m_config.onExploreSamples();
        co_await exploring;
    } catch (...) {
        // Clears the flag before passing the error on; otherwise the spinner would stay and the
        // guard above would refuse each later attempt.
        setBusy(false);
        throw;
    }
    setBusy(false);
}

void EmptyBandWelcomeCard::setBusy(bool busy)
{
    // The flag is stored before the row is looked up. If the list has no widget for that row now,
    // the builder picks the state up from m_busy when it makes one.
    m_busy = busy;
    if (auto *row = static_cast<WelcomeDoorwayRow *>(m_navigator->itemWidget(kExploreDoorway)))
        row->setBusy(busy);
}
