#pragma once

#include "shell/widgets/lucide_glyph.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class RouteStack;

// One hint line of an empty panel: the keys as key caps, then what they do.
struct EmptyStateShortcut {
    QString keys;
    QString description;
};

// The panel shown instead of an empty list, centred: the icon, the title, an optional message,
// one hint line per shortcut, then either the add button that holds the panel's focus or, without
// an action, an invisible focus holder. The focus holder takes the focus while the page is current,
// unless the user is typing in a text field (the search that emptied the list), and a click
// anywhere on the panel gives it the focus, so typing, Backspace and Esc keep working.
class LibraryEmptyState final : public QWidget {
    Q_OBJECT
public:
    struct Args {
        LucideGlyph icon;
        QString title;
        std::optional<QString> message;
        std::vector<EmptyStateShortcut> shortcuts;
        std::optional<QString> touchHint; // accepted, never shown
        std::function<void()> onAction;
        QString actionTooltip;
        QString actionKeys;
        const RouteStack *routes = nullptr; // whose current route takes the focus; none = always
        bool takesFocusWhenShown = true;     // a picker's search field keeps the focus
    };

    explicit LibraryEmptyState(Args args, QWidget *parent = nullptr);

    QWidget *focusNode() const { return m_focusNode; }

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    Args m_args;
    QPointer<QWidget> m_focusNode;
    QPointer<QWidget> m_typedIn; // the text field that had the focus when the panel was made
};
