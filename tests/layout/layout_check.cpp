/*
 * Walks the widget tree of a shown window and collects what is laid out wrongly. Each parent's
 * shown children are measured against the parent, checked for cut text, descended into, and then
 * compared with one another. Pairs kept apart are looked up across the whole window afterwards,
 * and open popups are walked last. Faults gather in one list in that order, and describe turns
 * each into a sentence.
 */
#include "layout/layout_check.h"

#include "screens/chords/elided_text.h"
#include "shell/widgets/elided_label.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <algorithm>
#include <optional>

namespace {

// A widget without area shows nothing, wherever it stands.
bool isShownChild(const QWidget *widget)
{
    // A child that is a window of its own has its geometry in screen coordinates, so it cannot be
    // compared with its parent's rectangle.
    return widget->isVisible() && !widget->isWindow() && !widget->geometry().isEmpty();
}

// Qt's own parts of a compound widget (a scroll area's viewport and bars, a field's buttons) are
// laid out by Qt and named by it.
bool isQtPart(const QWidget *widget)
{
    return widget->objectName().startsWith(QLatin1String("qt_"));
}

// A scroll area holds its content as a grandchild, through the viewport. Comparing the parent with
// viewport() keeps out widgets that sit in the area's other parts, such as its scroll bars.
bool isScrolledContent(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    const auto *area = parent != nullptr ? qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()) : nullptr;
    return area != nullptr && area->viewport() == parent;
}

// Content wider than a scroll area that never shows its horizontal bar: a wheel scrolls it only
// up and down, so what lies past the right edge cannot be reached.
bool isCutSideways(const QWidget *widget)
{
    if (!isScrolledContent(widget))
        return false;
    const auto *area = static_cast<const QAbstractScrollArea *>(widget->parentWidget()->parentWidget());
    // For example, content 260 px wide in a 200 px viewport leaves 60 px out of reach.
    return area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && widget->width() > area->viewport()->width();
}

QString nameOf(const QWidget *widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        return name + QLatin1Char('#') + widget->objectName();
    // An unnamed label is told apart by the first 40 characters of its text.
    if (const auto *label = qobject_cast<const QLabel *>(widget); label != nullptr && !label->text().isEmpty())
        return name + QStringLiteral(" '") + label->text().left(40) + QLatin1Char('\'');
    return name;
}

// Qt's parts are passed over on the way up, so content of a scroll area is reported in the area
// and not in its viewport.
QString where(const QWidget *widget)
{
    QString name = nameOf(widget);
    for (const QWidget *up = widget->parentWidget(); up != nullptr; up = up->parentWidget())
        if (!up->objectName().isEmpty() && !isQtPart(up))
            return name + QStringLiteral(" in ") + nameOf(up);
    return name;
}

bool goesBy(const QWidget *widget, const char *name)
{
    const QLatin1String wanted(name);
    if (wanted.endsWith(QLatin1String("/*")))
        return widget->parentWidget() != nullptr && goesBy(widget->parentWidget(), QByteArray(name).chopped(2).constData());
    return widget->objectName() == wanted || QLatin1String(widget->metaObject()->className()) == wanted;
}

QString rectText(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// The direction counts: the first widget must match the entry's upper name. An entry without a
// lower name accepts whatever lies beneath.
bool mayLieOver(const QWidget *over, const QWidget *under, std::span<const AllowedOverlap> allowed)
{
    return std::any_of(allowed.begin(), allowed.end(), [&](const AllowedOverlap &entry) {
        return goesBy(over, entry.over) && (entry.under == nullptr || goesBy(under, entry.under));
    });
}

// The two widths decide whether an ellipsis was needed: the room the text has, and the room the
// whole text would take.
struct ElidedTexts {
    QString whole;
    QString shown;
    int roomPx;
    int wholePx;
};

// The whole and the shown text of a widget that cuts its text on purpose; none for any other.
std::optional<ElidedTexts> elidedTexts(const QWidget *widget, std::span<const char *const> elidingLabels)
{
    // The first matching case wins, so the two eliding classes report their own shown text before
    // the list of plain labels is consulted.
    if (const auto *label = qobject_cast<const ElidedLabel *>(widget))
        return ElidedTexts{label->text(), label->shownText(), label->contentsRect().width(), label->sizeHint().width() - 1};
    if (const auto *text = dynamic_cast<const ElidedText *>(widget))
        return ElidedTexts{text->text(), text->shownText(), text->width(), text->sizeHint().width()};
    const auto *label = qobject_cast<const QLabel *>(widget);
    const bool elides = std::any_of(elidingLabels.begin(), elidingLabels.end(), [&](const char *name) { return goesBy(widget, name); });
    if (label == nullptr || !elides)
        return std::nullopt;
    // A QLabel cannot be asked for an elided text, so the shown one is worked out from its font
    // and the width inside its margins.
    const int room = label->contentsRect().width();
    return ElidedTexts{label->text(), label->fontMetrics().elidedText(label->text(), Qt::ElideRight, room), room,
                       label->fontMetrics().horizontalAdvance(label->text())};
}

// A plain label's text is cut when the label is narrower than the text needs without wrapping.
bool isCutLabel(const QWidget *widget)
{
    const auto *label = qobject_cast<const QLabel *>(widget);
    if (label == nullptr || label->wordWrap() || label->text().isEmpty())
        return false;
    // The qualified call skips any override of sizeHint in a subclass and gives the size QLabel
    // itself works out for the whole text, margins included.
    return label->width() < label->QLabel::sizeHint().width();
}

// Serves one check: the faults of every pass are appended to the same list. It keeps a reference
// to the rules, which must outlive it.
class Walk {
public:
    Walk(const LayoutRules &rules) : m_rules(rules) {}

    void window(const QWidget &window)
    {
        visit(&window);
        for (const KeptApart &pair : m_rules.keptApart)
            apart(window, pair);
        // Popups (menus, completion lists) are windows of their own, shown over this one.
        for (QWidget *popup : QApplication::topLevelWidgets()) {
            if (!popup->isVisible() || popup == &window || !popup->windowFlags().testFlag(Qt::Popup))
                continue;
            // A popup's geometry is in screen coordinates, so the window's rectangle is moved
            // there before the two are compared.
            if (!QRect(window.mapToGlobal(QPoint(0, 0)), window.size()).contains(popup->geometry()))
                add(LayoutFault::Kind::sticksOut, where(popup), rectText(popup->geometry()) + QStringLiteral(" on the screen"));
            visit(popup);
        }
    }

    std::vector<LayoutFault> faults;

private:
    void add(LayoutFault::Kind kind, QString widgets, QString geometry) { faults.push_back({kind, std::move(widgets), std::move(geometry)}); }

    // Hidden children are dropped first, and their whole subtrees with them. A child's geometry is
    // in its parent's coordinates, hence the comparison with the parent's rect, which starts at
    // 0,0.
    void visit(const QWidget *parent)
    {
        QList<const QWidget *> shown;
        for (const QObject *object : parent->children()) {
            const auto *child = qobject_cast<const QWidget *>(object);
            if (child != nullptr && isShownChild(child))
                shown << child;
        }
        for (const QWidget *child : shown) {
            // Scrolled content may be larger than its viewport; only its width is judged, by the
            // next check.
            if (!isQtPart(child) && !isScrolledContent(child) && !parent->rect().contains(child->geometry()))
                add(LayoutFault::Kind::sticksOut, where(child),
                    rectText(child->geometry()) + QStringLiteral(" in ") + rectText(parent->rect()));
            if (isCutSideways(child))
                add(LayoutFault::Kind::sticksOut, where(child),
                    rectText(child->geometry()) + QStringLiteral(" in a view ") + QString::number(parent->width()) +
                        QStringLiteral(" px wide without a horizontal scroll bar"));
            text(child);
            // Qt's own parts are exempt from the checks on their place but are still entered,
            // since the application's widgets stand inside them, as in a viewport.
            visit(child);
        }
        // Starting the second index after the first compares each pair of siblings once, so an
        // overlap is not reported twice.
        for (qsizetype first = 0; first < shown.size(); ++first)
            for (qsizetype second = first + 1; second < shown.size(); ++second)
                overlap(shown[first], shown[second]);
    }

    void overlap(const QWidget *one, const QWidget *other)
    {
        if (isQtPart(one) || isQtPart(other) || !one->geometry().intersects(other->geometry()))
            return;
        // The pair comes in child order, which says nothing about which of them an entry names as
        // the upper one, so both directions are tried.
        if (mayLieOver(one, other, m_rules.allowedOverlaps) || mayLieOver(other, one, m_rules.allowedOverlaps))
            return;
        // Only the first widget is given with its ancestor; a sibling shares it.
        add(LayoutFault::Kind::overlaps, where(one) + QStringLiteral(" and ") + nameOf(other),
            rectText(one->geometry()) + QStringLiteral(" and ") + rectText(other->geometry()));
    }

    void apart(const QWidget &window, const KeptApart &pair)
    {
        const auto shownNamed = [&window](const char *name) {
            QList<const QWidget *> found;
            for (const QWidget *widget : window.findChildren<QWidget *>(QLatin1String(name)))
                if (widget->isVisible() && !widget->geometry().isEmpty())
                    found << widget;
            return found;
        };
        // The two may have different parents, so their rectangles are brought into the window's
        // coordinates first. mapTo needs the window as an ancestor, which findChildren ensures.
        const auto inWindow = [&window](const QWidget *widget) { return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size()); };
        for (const QWidget *one : shownNamed(pair.one))
            for (const QWidget *other : shownNamed(pair.other))
                if (inWindow(one).intersects(inWindow(other)))
                    add(LayoutFault::Kind::overlaps, where(one) + QStringLiteral(" and ") + nameOf(other),
                        rectText(inWindow(one)) + QStringLiteral(" and ") + rectText(inWindow(other)) + QStringLiteral(" in the window"));
    }

    void text(const QWidget *widget)
    {
        if (const auto elided = elidedTexts(widget, m_rules.elidingLabels)) {
            // A text needing 120 px that shows an ellipsis in 200 px of room is a fault; in 60 px
            // it is not.
            if (elided->shown != elided->whole && elided->wholePx <= elided->roomPx)
                add(LayoutFault::Kind::needlessEllipsis, where(widget), elided->whole);
            // A widget that elides on purpose is narrower than its text by design, so it must not
            // reach the check for cut labels.
            return;
        }
        if (isCutLabel(widget))
            add(LayoutFault::Kind::cutText, where(widget),
                static_cast<const QLabel *>(widget)->text() + QStringLiteral(" in ") + QString::number(widget->width()) + QStringLiteral(" px"));
    }

    const LayoutRules &m_rules;
};

QString says(const LayoutFault &fault)
{
    switch (fault.kind) {
    case LayoutFault::Kind::sticksOut:
        return fault.widgets + QStringLiteral(" sticks out of its parent");
    case LayoutFault::Kind::overlaps:
        return fault.widgets + QStringLiteral(" overlap");
    case LayoutFault::Kind::cutText:
        return fault.widgets + QStringLiteral(" cuts its text");
    case LayoutFault::Kind::needlessEllipsis:
        return fault.widgets + QStringLiteral(" shows an ellipsis although its text fits");
    }
    return fault.widgets;
}

} // namespace

// The window must be shown before the call: in a hidden one no child counts as visible, and its
// own widgets yield no faults.
std::vector<LayoutFault> layoutFaults(const QWidget &window, const LayoutRules &rules)
{
    Walk walk(rules);
    walk.window(window);
    return walk.faults;
}

QString describe(const LayoutFault &fault)
{
    return says(fault) + QStringLiteral(" (") + fault.geometry + QLatin1Char(')');
}
