/*
 * Lays out the help as a header, an optional row of chips and a stack of scroll areas, one per
 * section. Chips, digit keys and arrow keys all lead to selectSection, which builds a section's
 * view on first use and keeps the chips in step with it. Scrolling keys act on the selected view.
 * The dialog never closes itself: Esc and the close button only emit closeRequested, and the owner
 * removes it.
 */
#include "shell/keyboard/shortcuts_help_dialog.h"

#include "shell/keyboard/key_cap.h"
#include "shell/keyboard/key_caps_label.h"
#include "shell/keyboard/key_scope.h"
#include "shell/keyboard/shortcut_tooltip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kKeysColumnWidth = 184;
constexpr int kLineScroll = 80;

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

// Builds one help row, with the keys in a fixed column on the left and the wrapping description on
// the right.
QWidget *entryRow(const ShortcutEntry &entry, bool shaded, QWidget *parent)
{
    auto *row = new QWidget(parent);
    if (shaded) {
        row->setBackgroundRole(QPalette::AlternateBase);
        row->setAutoFillBackground(true);
    }
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(12);
    QWidget *keys = nullptr;
    if (entry.isGesture) {
        // The touch glyph stands in for the icon set until the shared icons exist.
        keys = new QLabel(QStringLiteral("\u261D ") + entry.keysLabel, row);
    } else {
        keys = new KeyCapsLabel(entry.keysLabel, true, row);
    }
    // The same width in each row lines the descriptions up, whatever the length of the keys.
    keys->setFixedWidth(kKeysColumnWidth);
    layout->addWidget(keys, 0, Qt::AlignTop);
    auto *description = new QLabel(entry.description, row);
    description->setWordWrap(true);
    layout->addWidget(description, 1);
    return row;
}

} // namespace

// The order matters: the chips and the slots in m_views must exist before selectSection(0) marks a
// chip and fills a slot.
ShortcutsHelpDialog::ShortcutsHelpDialog(std::optional<QString> screenName, std::vector<HelpSection> sections,
                                         bool wide, QWidget *parent)
    : QFrame(parent), m_screenName(std::move(screenName)), m_sections(std::move(sections))
{
    setObjectName(QStringLiteral("shortcutsHelp"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // Lets the panel itself take focus, as the key bindings are attached to it and not to a child.
    setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader(wide));
    column->addWidget(divider(this));
    // A single section needs no chips; m_chips then stays empty and selectSection's chip loop does
    // nothing.
    if (m_sections.size() >= 2) {
        column->addWidget(buildTabBar());
        column->addWidget(divider(this));
    }
    // One null slot per section; null means the view has not been built yet.
    m_views.assign(m_sections.size(), nullptr);
    if (!m_sections.empty()) {
        m_stack = new QStackedWidget(this);
        column->addWidget(m_stack, 1);
        selectSection(0);
    } else {
        // With no sections m_stack stays null, and the stretch keeps the header at the top.
        column->addStretch(1);
    }
    bindKeys();
}

QWidget *ShortcutsHelpDialog::buildHeader(bool wide)
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 8, 12);
    row->setSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("\u2328"), header));
    auto *title = new QLabel(QStringLiteral("Keyboard shortcuts"), header);
    title->setObjectName(QStringLiteral("helpTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    // Its whole width counts in the dialog's: the dialog widens for it wherever the window lets it
    // (an ignored width let a long screen name squeeze it); only a narrow window takes it down to half.
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Half the text width is the floor: a title 180 pixels wide can shrink to 90, but no further.
    title->setMinimumWidth(title->fontMetrics().horizontalAdvance(title->text()) / 2);
    row->addWidget(title, 1);
    if (m_screenName) {
        auto *pill = new QLabel(*m_screenName, header);
        pill->setObjectName(QStringLiteral("screenPill"));
        pill->setForegroundRole(QPalette::Link);
        pill->setStyleSheet(QStringLiteral("QLabel { border: 1px solid palette(mid); border-radius: 8px; "
                                           "padding: 1px 8px; color: palette(link); }"));
        row->addWidget(pill);
    }
    if (wide) {
        row->addWidget(new KeyCap(QStringLiteral("Esc"), false, header));
        auto *hint = new QLabel(QStringLiteral("to close"), header);
        hint->setForegroundRole(QPalette::PlaceholderText);
        row->addWidget(hint);
    }
    auto *closeButton = new QToolButton(header);
    closeButton->setObjectName(QStringLiteral("closeHelp"));
    closeButton->setText(QStringLiteral("\u2715"));
    closeButton->setAutoRaise(true);
    ShortcutTooltip::attach(closeButton, QStringLiteral("Close"), QStringLiteral("Esc"));
    connect(closeButton, &QToolButton::clicked, this, [this] { emit closeRequested(); });
    row->addWidget(closeButton);
    return header;
}

// Adds one chip per section in section order, so a chip's index in m_chips is also its section's
// index.
QWidget *ShortcutsHelpDialog::buildTabBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(6);
    for (std::size_t index = 0; index < m_sections.size(); ++index) {
        const QString &title = m_sections[index].title;
        auto *chip = new QPushButton(title, bar);
        chip->setCheckable(true);
        chip->setFlat(true);
        // Clicking a chip must not take focus from the dialog.
        chip->setFocusPolicy(Qt::NoFocus);
        // Only the first nine sections have a digit key, so later chips show the bare title: index
        // 0 gives "(1)", index 9 no number.
        chip->setToolTip(index < 9 ? QStringLiteral("%1 (%2)").arg(title).arg(index + 1) : title);
        connect(chip, &QPushButton::clicked, this, [this, index] { selectSection(static_cast<int>(index)); });
        row->addWidget(chip);
        m_chips.push_back(chip);
    }
    row->addStretch(1);
    auto *swap = new QLabel(QStringLiteral("\u21C4"), bar);
    ShortcutTooltip::attach(swap, QStringLiteral("Switch section"), QStringLiteral("1-9 or Left/Right"));
    row->addWidget(swap);
    return bar;
}

// Builds the scrolling list of one section. The index must be valid and m_stack must exist;
// selectSection sees to the first, the constructor to the second.
QScrollArea *ShortcutsHelpDialog::buildSection(int index)
{
    auto *area = new QScrollArea(m_stack);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keeps focus off the scroll area, so the arrow and page keys reach the dialog's own bindings.
    area->setFocusPolicy(Qt::NoFocus);
    auto *list = new QWidget(area);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const auto &entries = m_sections[static_cast<std::size_t>(index)].entries;
    // Shading falls on odd rows, so the first row is plain and the second shaded.
    for (std::size_t row = 0; row < entries.size(); ++row)
        rows->addWidget(entryRow(entries[row], row % 2 == 1, list));
    // Takes up spare height, so a short list stays at the top instead of spreading its rows.
    rows->addStretch(1);
    area->setWidget(list);
    return area;
}

// Null for an index out of range and also for a section not yet selected, so callers must check.
QScrollArea *ShortcutsHelpDialog::sectionView(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_views.size())
        return nullptr;
    return m_views[static_cast<std::size_t>(index)];
}

// Switches to a section; an index out of range leaves the current one in place.
void ShortcutsHelpDialog::selectSection(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_sections.size())
        return;
    m_selected = index;
    // A reference to the slot, so the assignment below stores the new view and a later visit finds
    // it with its scroll position intact.
    QScrollArea *&view = m_views[static_cast<std::size_t>(index)];
    if (!view) {
        view = buildSection(index);
        m_stack->addWidget(view);
    }
    m_stack->setCurrentWidget(view);
    for (std::size_t chip = 0; chip < m_chips.size(); ++chip) {
        const bool selected = static_cast<int>(chip) == index;
        // Set for each chip on every call: a click toggles a checkable button, so clicking the
        // selected chip would otherwise leave it unchecked.
        m_chips[chip]->setChecked(selected);
        QFont font = m_chips[chip]->font();
        font.setBold(selected);
        m_chips[chip]->setFont(font);
        m_chips[chip]->setForegroundRole(selected ? QPalette::Link : QPalette::ButtonText);
    }
}

void ShortcutsHelpDialog::scrollBy(int pixels)
{
    QScrollArea *view = sectionView(m_selected);
    if (!view)
        return;
    QScrollBar *bar = view->verticalScrollBar();
    bar->setValue(std::clamp(bar->value() + pixels, 0, bar->maximum()));
}

// Moves by 0.9 of the visible height, leaving a strip of the previous view in sight: a 500 pixel
// viewport scrolls 450. The direction is 1 for down and -1 for up.
void ShortcutsHelpDialog::scrollPage(int direction)
{
    if (QScrollArea *view = sectionView(m_selected))
        scrollBy(direction * static_cast<int>(0.9 * view->viewport()->height()));
}

// Binds the dialog's keys in a local map, then gives it to the scope together with the actions
// that answer its intents.
void ShortcutsHelpDialog::bindKeys()
{
    KeyMap map;
    auto bindCallback = [&map](const KeyCombination &combination, std::function<void()> run) {
        map.bind(combination, Intent::callback(std::move(run)));
    };
    // Digits stop at 9; sections beyond that are reached by arrow key or chip.
    const int sections = static_cast<int>(std::min<std::size_t>(m_sections.size(), 9));
    // Qt's digit key codes are consecutive, so Key_1 + 2 is Key_3 and selects index 2.
    for (int index = 0; index < sections; ++index)
        bindCallback(KeyCombination::plain(Qt::Key_1 + index), [this, index] { selectSection(index); });
    if (m_sections.size() >= 2) {
        const int count = static_cast<int>(m_sections.size());
        bindCallback(KeyCombination::plain(Qt::Key_Right), [this, count] { selectSection((m_selected + 1) % count); });
        // Adding count before the modulo avoids a negative result: from section 0 of 3, (0 + 3 -
        // 1) % 3 gives 2, the last one.
        bindCallback(KeyCombination::plain(Qt::Key_Left),
                     [this, count] { selectSection((m_selected + count - 1) % count); });
    }
    bindCallback(KeyCombination::plain(Qt::Key_Down), [this] { scrollBy(kLineScroll); });
    bindCallback(KeyCombination::plain(Qt::Key_Up), [this] { scrollBy(-kLineScroll); });
    bindCallback(KeyCombination::plain(Qt::Key_PageDown), [this] { scrollPage(1); });
    bindCallback(KeyCombination::plain(Qt::Key_PageUp), [this] { scrollPage(-1); });
    map.bind(KeyCombination::plain(Qt::Key_Escape), IntentKind::Cancel);
    KeyScope *scope = KeyScope::on(this);
    scope->setKeyMap(std::move(map));
    scope->setAction(IntentKind::Cancel, Action::run([this] { emit closeRequested(); }));
    // Runs the function carried by the intent, which is how the digit, arrow and page bindings
    // above take effect.
    scope->setAction(IntentKind::Callback, {[](const Intent &intent) { intent.runCallback(); }, {}});
}
