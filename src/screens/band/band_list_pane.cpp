/*
 * Shows the bands as a keyboard-driven list, with a title above and a caption below. The list
 * holds the bands first, in the order given, then two action rows: start a band, and join one.
 * setArgs() stores the arguments and hands the navigator a new configuration, whose callbacks read
 * the stored arguments when they are called. The keyboard acts through that configuration, while
 * taps go through handlers that buildItem() puts on the rows. If the active band comes first, it
 * is pinned and the others follow under a heading.
 */
#include "screens/band/band_list_pane.h"

#include "screens/band/seams/band_hub_keys.h"
#include "shell/keyboard/keys_label.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "shell/tour/coach_mark_target.h"
#include "shell/widgets/section_card.h"
#include "shell/widgets/sized_font.h"

#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kCaptionPx = 12;
constexpr int kPaneMarginPx = 12;

} // namespace

BandListPane::BandListPane(BandListRow::Services services, QWidget *parent)
    : QWidget(parent), m_services(services), m_title(new SectionLabel(QString(), this)),
      m_list(new KeyboardListNavigator(KeyboardListNavigator::Config{}, this)),
      m_caption(new QLabel(QStringLiteral("Local bands are free \u00B7 sync when ready"), this))
{
    setObjectName(QStringLiteral("bandListPane"));
    m_title->setObjectName(QStringLiteral("bandListTitle"));
    m_list->setObjectName(QStringLiteral("bandList"));
    m_list->setAccessibleName(QStringLiteral("Rodo Dad"));
    m_caption->setObjectName(QStringLiteral("bandListCaption"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setWordWrap(true);
    m_caption->setFont(sizedFont(m_caption->font(), kCaptionPx));
    m_caption->setForegroundRole(QPalette::PlaceholderText);
    // Measured after the smaller font is set, since the line height comes from it: a line spacing
    // of 15 px gives 2 * 15 + 2 = 32 px.
    m_caption->setMaximumHeight(2 * m_caption->fontMetrics().lineSpacing() + 2);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, kPaneMarginPx, 0, kPaneMarginPx);
    column->setSpacing(8);
    m_title->setContentsMargins(kPaneMarginPx + 4, 0, kPaneMarginPx, 0);
    column->addWidget(m_title);
    column->addWidget(m_list, 1);
    m_caption->setContentsMargins(kPaneMarginPx + 4, 0, kPaneMarginPx, 0);
    column->addWidget(m_caption);
}

// Only a list that starts with the active band pins it; an active band further down stays an
// ordinary row. The tests before the last one keep front() off an empty list and the id from being
// read when there is none.
bool BandListPane::pinsFirst() const
{
    return !m_args.bands.empty() && m_args.activeBandId && m_args.bands.front().id() == *m_args.activeBandId;
}

// Gives -1 when the band is no longer in the list.
int BandListPane::indexOfBand(const QString &bandId) const
{
    const auto found = std::find_if(m_args.bands.begin(), m_args.bands.end(), [&bandId](const Band &band) { return band.id() == bandId; });
    return found != m_args.bands.end() ? static_cast<int>(found - m_args.bands.begin()) : -1;
}

void BandListPane::setArgs(Args args)
{
    // Stored first, because pinsFirst() and bandCount() below read the stored arguments.
    m_args = std::move(args);
    m_title->setText(pinsFirst() ? QStringLiteral("CURRENT BAND") : QStringLiteral("YOUR BANDS"));
    // The visible title is in capitals; the accessible name gives a screen reader the words in
    // normal case.
    m_title->setAccessibleName(pinsFirst() ? QStringLiteral("Current band") : QStringLiteral("Your bands"));
    // A two-line box in the narrow layout, at most two lines in the wide one.
    const int twoLines = 2 * m_caption->fontMetrics().lineSpacing() + 2;
    m_caption->setMinimumHeight(m_args.wide ? 0 : twoLines);

    const int bands = bandCount();
    KeyboardListNavigator::Config config;
    // With three bands there are five items: 0 to 2 are bands, 3 starts a band and 4 joins one.
    // Without bands the two action rows remain.
    config.itemCount = bands + 2;
    config.itemBuilder = [this](QWidget *parent, int index, bool highlighted) { return buildItem(parent, index, highlighted); };
    // Moves the highlight without building rows again. An item is a row itself or a wrapper around
    // one: the pinned holder or the tour's target. The casts come first because findChild() looks
    // only below a widget, not at the widget itself.
    config.updateItem = [](QWidget *item, int, bool highlighted) {
        if (auto *row = qobject_cast<BandListRow *>(item))
            row->setHighlighted(highlighted);
        else if (auto *action = qobject_cast<BandHubActionRow *>(item))
            action->setHighlighted(highlighted);
        else if (auto *pinned = item->findChild<BandListRow *>())
            pinned->setHighlighted(highlighted);
        else if (auto *target = item->findChild<BandHubActionRow *>())
            target->setHighlighted(highlighted);
    };
    config.itemIdentity = [this](int index) {
        // The busy flag is part of the identity, so the action rows are built again when it
        // changes and take on their new enabled state: "action:0:1" is the row for a new band
        // while busy.
        if (index >= bandCount())
            return QStringLiteral("action:%1:%2").arg(index - bandCount()).arg(m_args.busy);
        // Everything a row draws, so a row whose state changed is built again.
        const Band &band = m_args.bands.at(static_cast<std::size_t>(index));
        // A test that was not given counts as 0.
        const auto flag = [&band](const std::function<bool(const Band &)> &test) { return test && test(band) ? '1' : '0'; };
        // The last part is the layout and the three flags: "w010" is a wide row whose access is
        // lost. The active band's id is in the key of all band rows, so a switch renews them. The
        // highlight is left out, as updateItem handles it.
        return QStringList{band.id(), band.name(), band.bandCode(), m_args.activeBandId.value_or(QString()),
                           m_args.uid.value_or(QString()),
                           QString(QLatin1Char(m_args.wide ? 'w' : 'n')) + QLatin1Char(flag(m_args.unsynced)) +
                               QLatin1Char(flag(m_args.accessLost)) + QLatin1Char(flag(m_args.lastSyncFailed))}
            .join(QLatin1Char('|'));
    };
    config.onOpen = [this](int index) {
        // Opening a band is passed on even while busy; only the two actions are held back.
        if (index < bandCount()) {
            if (m_args.onSwitch)
                m_args.onSwitch(index);
        } else if (!m_args.busy) {
            const auto &action = index == bandCount() ? m_args.onNewBand : m_args.onJoin;
            if (action)
                action();
        }
    };
    config.onSelectionChanged = [this](int index) {
        // The action rows can be highlighted too, but are not reported as a selected band.
        if (index < bandCount() && m_args.onSelectBand)
            m_args.onSelectBand(index);
    };
    // Right opens the detail in the narrow layout; it never moves the highlight.
    config.onRightArrow = [this](int index) {
        if (!m_args.wide && index < bandCount() && m_args.onOpenDetail)
            m_args.onOpenDetail(index);
    };
    config.autofocusWhenCurrent = true;
    config.routes = m_args.routes;
    // The configuration is new on each call, so without a pinned band its builder simply stays
    // unset.
    if (pinsFirst()) {
        config.pinnedItemBuilder = [this](QWidget *parent, bool highlighted) {
            auto *holder = new QWidget(parent);
            auto *column = new QVBoxLayout(holder);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(4);
            // The pinned item is always index 0, which pinsFirst() has just proved to be the
            // active band.
            column->addWidget(buildItem(holder, 0, highlighted));
            if (bandCount() > 1) {
                auto *heading = new SectionLabel(QStringLiteral("Other bands"), holder);
                heading->setObjectName(QStringLiteral("otherBandsHeading"));
                heading->setContentsMargins(kPaneMarginPx + 4, 8, kPaneMarginPx, 0);
                column->addWidget(heading);
            }
            return holder;
        };
    }
    m_list->setConfig(std::move(config));
}

QWidget *BandListPane::buildItem(QWidget *parent, int index, bool highlighted)
{
    const int bands = bandCount();
    if (index >= bands) {
        const bool join = index == bands + 1;
        BandHubActionRow::Args action{
            .label = join ? QStringLiteral("Join with a code") : QStringLiteral("Start a new band"),
            .tooltip = join ? QStringLiteral("Join a band with a code") : QStringLiteral("Start a new band"),
            .keys = keysLabelOf(join ? bandHubKeys::joinBand() : bandHubKeys::newBand()),
            .icon = join ? LucideGlyph::scanQrCode : LucideGlyph::circlePlus,
            .highlighted = highlighted,
            .enabled = !m_args.busy,
            .onTap = join ? m_args.onJoin : m_args.onNewBand,
        };
        // Copied before action is moved into the row, since the tour's target below needs the
        // callback as well.
        std::function<void()> run = action.onTap;
        // Built without a parent, because it goes either straight into the list or into the tour's
        // target.
        auto *row = new BandHubActionRow(std::move(action));
        row->setObjectName(join ? QStringLiteral("joinWithCodeRow") : QStringLiteral("startNewBandRow"));
        if (m_args.tour == nullptr) {
            row->setParent(parent);
            return row;
        }
        // Both action rows stand for the same stop of the tour, each with its own callback.
        return new CoachMarkTarget(*m_args.tour, m_args.routes, {CoachMarkStopId::bandHubStartJoin, run, m_args.onTourDone}, row, parent);
    }
    // An index outside the bands throws here instead of reading past the end.
    const Band &band = m_args.bands.at(static_cast<std::size_t>(index));
    BandListRow::Args row{band};
    row.current = m_args.activeBandId && band.id() == *m_args.activeBandId;
    row.highlighted = highlighted;
    row.unsynced = m_args.unsynced && m_args.unsynced(band);
    row.accessLost = m_args.accessLost && m_args.accessLost(band);
    row.lastSyncFailed = m_args.lastSyncFailed && m_args.lastSyncFailed(band);
    row.narrow = !m_args.wide;
    row.uid = m_args.uid;
    // A row kept when bands come or go stands elsewhere than where it was built: its band is
    // looked up where it stands now.
    row.onTap = [this, id = band.id()] {
        // A band that has left the list since the row was built gives -1, and the tap does
        // nothing.
        if (const int at = indexOfBand(id); at >= 0 && m_args.onRowTap)
            m_args.onRowTap(at);
    };
    // Only narrow rows can open the detail, the same rule as for the Right key in setArgs().
    if (!m_args.wide)
        row.onOpenDetail = [this, id = band.id()] {
            if (const int at = indexOfBand(id); at >= 0 && m_args.onOpenDetail)
                m_args.onOpenDetail(at);
        };
    return new BandListRow(m_services, std::move(row), parent);
}
