/*
 * Builds the library's top row and fits it to the available width. The constructor creates just
 * the parts that the options and services ask for and leaves the other pointers null. relayout
 * then turns those pointers and the width into a LibraryHeaderContent, gets a layout for it and
 * applies that to the parts. It runs at the end of construction, on each resize and when the
 * update indicator shows or hides, and it reports the tab switcher's visibility to the owner one
 * frame later.
 */
#include "screens/library/library_header.h"

#include "common/async/after_frame.h"
#include "screens/library/adaptive_search_field.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/menu/band_menu_state.h"
#include "shell/menu_widgets/global_menu_button.h"
#include "shell/tour/coach_mark_target.h"
#include "shell/updates/update_indicator_icon.h"
#include "shell/widgets/elided_label.h"
#include "shell/widgets/icon_button.h"
#include "shell/widgets/lucide_icon.h"
#include "shell/widgets/sized_font.h"
#include "shell/widgets/tab_switcher.h"
#include "shell/widgets/top_nav_back_button.h"
#include "shell/window/window_chrome.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// The add button and the collapsed search field: 44 x 44 with a line icon of a text-sized 24.
constexpr IconButtonStyle kHeaderIconStyle{44, 24, kTopNavHighlightRadius};

// The sort button: the swap icon and the current order's label.
QAbstractButton *makeSortButton(QWidget *parent, QLabel *&label)
{
    // The button has no text of its own: icon and label sit in a layout inside it, and the label
    // is handed back through the reference so that setSort can change it.
    auto *button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("librarySortButton"));
    button->setFlat(true);
    button->setFixedHeight(LibraryHeader::kHeightPx);
    button->setCursor(Qt::PointingHandCursor);
    // Without a focus policy, a click on the button leaves the keyboard focus where it was, on the
    // list or the search field.
    button->setFocusPolicy(Qt::NoFocus);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(8, 0, 10, 0);
    row->setSpacing(6);
    row->addWidget(new LucideIcon(LucideGlyph::arrowUpDown, 18, button));
    label = new QLabel(button);
    label->setFont(sizedFont(label->font(), LibraryHeader::kSortLabelPx));
    // Lets clicks on the label fall through to the button underneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label);
    return button;
}

void runIfSet(const std::function<void()> &callback)
{
    if (callback)
        callback();
}

} // namespace

LibraryHeader::LibraryHeader(Options options, AdaptiveSearchField *search, Services services, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_services(services), m_search(search)
{
    setObjectName(QStringLiteral("libraryHeader"));
    setFixedHeight(kHeightPx);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new WindowCaptionInset(this));
    if (m_options.backTitle) {
        m_back = new TopNavBackButton(m_services.routes, m_services.messages, {}, this);
        row->addWidget(m_back);
        m_backTitle = new ElidedLabel(*m_options.backTitle, this);
        m_backTitle->setObjectName(QStringLiteral("libraryBackTitle"));
        m_backTitle->setFont(sizedFont(m_backTitle->font(), kBackTitlePx, QFont::DemiBold));
        m_backTitle->setMaximumWidth(kBackTitleMaxWidthPx);
        row->addWidget(m_backTitle);
    }
    if (m_options.bandChip) {
        m_bandChip = new BandChip(*m_options.bandChip, false, this);
        QWidget *chip = m_bandChip;
        BandMenuState *band = m_options.bandChip->band;
        if (band != nullptr && band->tour() != nullptr) {
            // The callback may run after the chip is gone, so it holds a QPointer, which then
            // reads as null. When a tour exists the row gets the wrapping target, while m_bandChip
            // still points to the chip that relayout expands.
            const auto openBands = [band, chip = QPointer<QWidget>(m_bandChip)] { band->open(chip); };
            chip = new CoachMarkTarget(*band->tour(), &m_services.routes, {CoachMarkStopId::bandHubPill, openBands, {}}, m_bandChip, this);
        }
        row->addSpacing(4);
        row->addWidget(chip, 0, Qt::AlignVCenter);
        row->addSpacing(4);
    }
    if (m_options.tabIndex && m_options.onSelectTab) {
        m_tabs = new TabSwitcher({*m_options.tabIndex, m_options.onSelectTab}, m_services.clock, this);
        row->addSpacing(6);
        row->addWidget(m_tabs, 0, Qt::AlignVCenter);
        row->addSpacing(6);
    }
    // The field arrives without a parent from the scaffold; from here on the header owns it.
    search->setParent(this);
    row->addWidget(search, 0, Qt::AlignVCenter);
    // The drag area has the row's only stretch, so it absorbs the spare width and pushes the
    // buttons after it to the right edge.
    row->addWidget(new WindowDragArea(this), 1);
    if (m_options.onAdd) {
        m_add = new IconButton(LucideGlyph::plus, kHeaderIconStyle, this);
        m_add->setObjectName(QStringLiteral("libraryAddButton"));
        m_add->setFocusPolicy(Qt::NoFocus);
        ShortcutTooltip::attach(m_add, m_options.addTooltip, m_options.addKeys);
        connect(m_add, &IconButton::clicked, this, [this] { runIfSet(m_options.onAdd); });
        row->addWidget(m_add);
    }
    if (m_options.sortLabel) {
        m_sort = makeSortButton(this, m_sortLabel);
        connect(m_sort, &QAbstractButton::clicked, this, [this] { runIfSet(m_options.onCycleSort); });
        row->addWidget(m_sort);
        // The initial label goes through the same method as later changes, so width and tooltip
        // are set in one place. m_sort and m_sortLabel must be assigned first.
        setSort(m_options.sortLabel, m_options.sortTooltip);
    }
    if (m_services.updates != nullptr) {
        m_update = new UpdateIndicatorIcon(*m_services.updates, this);
        m_update->installEventFilter(this);
        row->addWidget(m_update);
    }
    if (m_services.menu != nullptr)
        row->addWidget(new GlobalMenuButton(*m_services.menu, this));
    row->addWidget(new WindowControls(this));
    // Must come last, since it reads which part pointers are set.
    relayout();
}

void LibraryHeader::setSort(const std::optional<QString> &label, const QString &tooltip)
{
    // A header built without a sort label has no button and never gains one here. An empty
    // optional leaves the current label and tooltip in place.
    if (m_sort == nullptr || !label)
        return;
    m_sortLabel->setText(*label);
    m_sort->setFixedWidth(m_sort->layout()->sizeHint().width()); // the button's own hint ignores its row
    m_options.sortTooltip = tooltip;
    // The old tooltip is removed before a new one is attached, or the button would collect one per
    // order change. On the first call none is found, and deleting null does nothing.
    delete m_sort->findChild<ShortcutTooltip *>(QString(), Qt::FindDirectChildrenOnly);
    ShortcutTooltip::attach(m_sort, tooltip, m_options.sortKeys);
}

QAbstractButton *LibraryHeader::backButton() const
{
    return qobject_cast<QAbstractButton *>(m_back);
}

void LibraryHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// Only observes: the event goes on to the base class, so the indicator still handles its own
// showing and hiding.
bool LibraryHeader::eventFilter(QObject *watched, QEvent *event)
{
    // The update indicator shows and hides itself; the widths count it only while it shows.
    if (watched == m_update && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        relayout();
    return QWidget::eventFilter(watched, event);
}

void LibraryHeader::relayout()
{
    LibraryHeaderContent content;
    content.hasAddOrSort = m_add != nullptr || m_sort != nullptr;
    content.hasTabs = m_tabs != nullptr;
    content.hasBandChip = m_bandChip != nullptr;
    content.hasBack = m_back != nullptr;
    // isHidden reflects the indicator's own state. isVisible would also be false while the window
    // is not yet shown, and the first layout would then leave out the indicator's width.
    content.showsUpdate = m_update != nullptr && !m_update->isHidden();
    m_layout = libraryHeaderLayout(width(), content);

    if (m_backTitle != nullptr)
        m_backTitle->setVisible(m_layout.backTitleShown);
    if (m_bandChip != nullptr)
        m_bandChip->setExpanded(m_layout.bandChipNamed);
    if (m_tabs != nullptr) {
        m_tabs->setVisible(!m_layout.tabSwitcherHidden);
        // Starts from a copy of the current config, so the fields not set here, such as the
        // selected tab and its callback, carry over.
        TabSwitcher::Config config = m_tabs->config();
        config.compact = m_layout.compact;
        config.iconOnly = m_layout.tabSwitcherIconsOnly;
        config.maxLabelWidth = m_layout.tabLabelMaxWidth;
        m_tabs->setConfig(config);
    }
    if (m_add != nullptr)
        m_add->setVisible(!m_layout.compact);
    if (m_sort != nullptr)
        m_sort->setVisible(!m_layout.compact);
    m_search->setExpandedWidth(m_layout.searchWidth);

    const bool hidden = m_layout.tabSwitcherHidden;
    // Waiting a frame keeps the owner's callback out of the constructor and the resize handling.
    // The value is captured per call and compared when it runs, so two layouts that both hide the
    // switcher lead to one report.
    runAfterFrame(this, [this, hidden] {
        if (m_reportedHidden == hidden)
            return;
        m_reportedHidden = hidden;
        if (m_options.onTabSwitcherHiddenChanged)
            m_options.onTabSwitcherHiddenChanged(hidden);
    });
}
