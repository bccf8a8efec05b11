/*
 * Finds the list around a row and passes its focus state on to the row's build function. The list
 * is looked up once, at construction, so the row must already stand inside its list when watch is
 * called.
 */
#include "shell/lists/list_focus.h"

#include "shell/lists/keyboard_list_navigator.h"

KeyboardListNavigator *ListFocusScope::maybeOf(const QWidget *widget)
{
    // The search starts at the parent, so a navigator passed in does not find itself, and the
    // nearest of nested lists wins.
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *navigator = qobject_cast<KeyboardListNavigator *>(w))
            return navigator;
    }
    return nullptr;
}

ListFocusBuilder *ListFocusBuilder::watch(QWidget *row, std::function<void(bool)> build)
{
    return new ListFocusBuilder(row, std::move(build));
}

ListFocusBuilder::ListFocusBuilder(QWidget *row, std::function<void(bool)> build) : QObject(row), m_build(std::move(build))
{
    KeyboardListNavigator *list = ListFocusScope::maybeOf(row);
    m_build(list == nullptr || list->listHasFocus());
    // With the builder as context, the connection ends when the row deletes its child, so a list
    // that outlives the row cannot call into it.
    if (list)
        connect(list, &KeyboardListNavigator::listFocusChanged, this, [this](bool hasFocus) { m_build(hasFocus); });
}
