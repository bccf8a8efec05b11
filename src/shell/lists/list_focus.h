#pragma once

#include <QObject>
#include <functional>

class KeyboardListNavigator;
class QWidget;

// Where rows learn whether their list has the keyboard focus.
namespace ListFocusScope {

// The navigator list around the widget (the list's focus owner), or none.
KeyboardListNavigator *maybeOf(const QWidget *widget);

} // namespace ListFocusScope

// Calls `build` with whether the row's list has focus: once now, and again whenever that changes;
// true, once, when the row is in no list. Library rows draw their selection border only while
// their list has focus. Lives as long as the row.
class ListFocusBuilder final : public QObject {
    Q_OBJECT
public:
    static ListFocusBuilder *watch(QWidget *row, std::function<void(bool listHasFocus)> build);

private:
    ListFocusBuilder(QWidget *row, std::function<void(bool)> build);

    std::function<void(bool)> m_build;
};
