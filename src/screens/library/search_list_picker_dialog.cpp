#include "screens/library/search_list_picker_dialog.h"

#include "common/async/after_frame.h"
#include "common/text.h"
#include "screen_models/library/picker_models.h"
#include "screens/library/adaptive_search_field.h"
#include "shell/keyboard/app_key_filter.h"
#include "shell/keyboard/keyboard_dialog_bindings.h"
#include "shell/keyboard/modal_layer_host.h"
#include "shell/keyboard/route_stack.h"
#include "shell/keyboard/search_list_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kMinListHeightPx = 120;
// The title, the search field, the actions and the margins around the list and the panel.
constexpr int kRoomAroundListPx = 240;

bool isListMove(int key)
{
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        return true;
    default:
        return false;
    }
}

// Deletes a body part after the event that may be running inside it.
void dropLater(QWidget *widget)
{
    if (widget == nullptr)
        return;
    widget->hide();
    widget->deleteLater();
}

} // namespace

SearchListPickerPanel::SearchListPickerPanel(Options options, PickerHost host, QWidget *parent)
    : QFrame(parent), m_options(std::move(options)), m_host(host)
{
    setObjectName(QStringLiteral("searchListPicker"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    const int width = pickerDialogWidth(m_options.dialogWidth, m_host.dialogs.windowSize().width());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 12);
    column->setSpacing(10);
    auto *title = new QLabel(m_options.title, this);
    title->setObjectName(QStringLiteral("dialogTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);
    column->addWidget(title);

    AdaptiveSearchField::Options search;
    search.hintText = m_options.searchHint;
    // As wide as asked, within the panel's margins.
    search.expandedWidth = std::min(m_options.searchFieldWidth, width - column->contentsMargins().left() - column->contentsMargins().right());
    search.showClearButton = true;
    search.alwaysExpanded = true;
    m_search = new AdaptiveSearchField(search, m_host.clock, this);
    column->addWidget(m_search);
    connect(m_search->lineEdit(), &QLineEdit::textChanged, this, [this](const QString &text) {
        const QString query = toLowerText(trimText(text));
        if (query == m_query)
            return;
        m_query = query;
        emit queryChanged();
    });

    m_body = new QVBoxLayout();
    m_body->setSpacing(6);
    m_list = new KeyboardListNavigator(KeyboardListNavigator::Config{}, this);
    m_list->setObjectName(QStringLiteral("pickerList"));
    m_body->addWidget(m_list);
    fitWindow();
    column->addLayout(m_body, 1);

    // The confirm keys are the picker's own.
    KeyboardDialogBindings::Options keys;
    keys.onCancel = m_options.onCancel;
    KeyboardDialogBindings::install(this, std::move(keys));
    // At the window: the picker's keys act whether its search field or its list has the focus, ahead of their own keys.
    m_keyHandler = m_host.keys.addHandler([this](const QKeyEvent &event) { return onKey(event); });
}

SearchListPickerPanel::~SearchListPickerPanel() = default;

void SearchListPickerPanel::setBody(QWidget *header, QWidget *emptyPanel)
{
    dropLater(m_header);
    dropLater(m_empty);
    m_header = header;
    m_empty = emptyPanel;
    if (header) {
        header->setParent(this);
        m_body->insertWidget(0, header);
    }
    if (emptyPanel) {
        emptyPanel->setParent(this);
        emptyPanel->setFixedHeight(m_list->height());
        m_body->addWidget(emptyPanel);
    }
    m_list->setVisible(emptyPanel == nullptr);
}

void SearchListPickerPanel::setActions(QWidget *actions)
{
    dropLater(m_actions);
    m_actions = actions;
    actions->setParent(this);
    layout()->addWidget(actions);
}

// The panel's width and its list's height follow the window's size, also when it changes.
void SearchListPickerPanel::fitWindow()
{
    // The dialog layer the panel stands on covers the window's pages; before it, the host's size.
    const QSize window = parentWidget() != nullptr ? parentWidget()->size() : m_host.dialogs.windowSize();
    setFixedWidth(pickerDialogWidth(m_options.dialogWidth, window.width()));
    m_list->setFixedHeight(std::max(kMinListHeightPx, std::min(m_options.listHeight, window.height() - kRoomAroundListPx)));
    if (m_empty != nullptr)
        m_empty->setFixedHeight(m_list->height());
}

// The dialog host places and fits the panel again when the window's size changes: the list
// follows after that pass.
void SearchListPickerPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    QMetaObject::invokeMethod(this, &SearchListPickerPanel::fitWindow, Qt::QueuedConnection);
}

void SearchListPickerPanel::moveEvent(QMoveEvent *event)
{
    QFrame::moveEvent(event);
    QMetaObject::invokeMethod(this, &SearchListPickerPanel::fitWindow, Qt::QueuedConnection);
}

void SearchListPickerPanel::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    if (std::exchange(m_focusedOnce, true))
        return;
    runAfterFrame(this, [this] { m_search->focusField(); });
}

bool SearchListPickerPanel::onKey(const QKeyEvent &event)
{
    if (event.type() != QEvent::KeyPress || !m_host.routes.isRouteCurrent(this) || !isVisible())
        return false;
    const KeyPress press = KeyPress::fromEvent(event);
    const bool searchHasFocus = m_search->lineEdit()->hasFocus();
    const QWidget *focus = QApplication::focusWidget();
    const bool listHasFocus = m_list->isVisible() && focus != nullptr && (focus == m_list || m_list->isAncestorOf(focus));
    PickerKey key{press, searchHasFocus, listHasFocus, std::nullopt};
    if (m_list->isVisible() && m_list->config().itemCount > 0)
        key.highlightedIndex = m_list->selectedIndex();
    const auto own = [this, &key](const KeyPress &) { return m_options.onKey && m_options.onKey(key); };
    KeyboardListNavigator *list = m_list->isVisible() ? m_list : nullptr;
    const bool handled = interceptSearchListKeys(
        press, [] { return true; }, [list]() -> ListNavigation * { return list; }, own,
        [searchHasFocus] { return searchHasFocus; });
    if (handled) {
        if (searchHasFocus && list != nullptr && isListMove(press.combination.key))
            list->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // The search field's own Ctrl+A would select its text: here it does nothing.
    const KeyCombination &c = press.combination;
    return searchHasFocus && c.control && !c.shift && !c.alt && c.key == Qt::Key_A;
}
