/*
 * Connects the chart field to the completion logic and lays out its popup. Text, selection, focus
 * and key changes go into m_completion, whose onChanged calls rebuild; rebuild reads the state
 * back and hides, fills or places the overlay. Accepted entries return to the field as edits,
 * which arrive here again as value changes. Because caret geometry may settle only after layout,
 * each placement is checked once more after the frame.
 */
#include "screens/editor/chord_pro_intellisense.h"

#include "common/async/after_frame.h"
#include "screens/editor/chart_field.h"
#include "screens/editor/completion_popup.h"
#include "shell/desktop/external_links.h"
#include "shell/keyboard/key_combination.h"
#include "shell/keyboard/key_scope.h"

#include <QApplication>
#include <QScrollBar>

ChordProIntellisense::ChordProIntellisense(ChartField *field, QWidget *view, Services services)
    : QObject(field), m_field(field), m_view(view), m_services(std::move(services)), m_completion(m_services.clock)
{
    // The starting state goes in before onChanged is set, so this reset cannot call rebuild.
    m_completion.reset(m_field->editingValue(), m_field->hasFocus());
    m_completion.onChanged = [this] { rebuild(); };
    connect(m_field, &ChartField::editingValueChanged, this, &ChordProIntellisense::valueChanged);
    // The signal covers the whole application, so the field's own focus is read afresh each time.
    connect(qApp, &QApplication::focusChanged, this, [this] { m_completion.focusChanged(m_field->hasFocus()); });
    // The user scrolling the field (wheel, bar); the field following its caret is no scroll here.
    connect(m_field->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { m_completion.close(); });
    KeyScope::on(m_field)->setKeyHandler([this](const KeyPress &press) { return handleKey(press); });
}

// A window resized under an open popup places it again within the new bounds, once the field
// inside has its new size too.
bool ChordProIntellisense::eventFilter(QObject *watched, QEvent *event)
{
    if (m_popup && watched == m_popup->parentWidget() && event->type() == QEvent::Resize && m_popup->isVisible()) {
        runAfterFrame(this, [this] {
            if (m_popup && m_popup->isVisible())
                rebuild();
        });
    }
    return QObject::eventFilter(watched, event);
}

ChordProIntellisense::~ChordProIntellisense()
{
    // The popup is a child of the window, not of this object, so it is deleted here. If the window
    // went first, the QPointer is already null and this does nothing.
    delete m_popup;
}

QWidget *ChordProIntellisense::popup() const
{
    return m_popup && m_popup->isVisible() ? m_popup.data() : nullptr;
}

bool ChordProIntellisense::handleKey(const KeyPress &press)
{
    // With neither list nor help on screen, keys are left to the field.
    if (!m_completion.isListOpen() && !m_completion.isHelpShown())
        return false;
    const KeyCombination &key = press.combination;
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ControlModifier, key.control);
    modifiers.setFlag(Qt::ShiftModifier, key.shift);
    modifiers.setFlag(Qt::AltModifier, key.alt);
    modifiers.setFlag(Qt::MetaModifier, key.meta);
    // Kept from before the key press to tell afterwards whether the highlight moved.
    const int highlighted = m_completion.highlighted();
    const ChartCompletion::KeyOutcome outcome = m_completion.keyPressed(key.key, modifiers);
    if (outcome.edit)
        m_field->applyEdit(*outcome.edit);
    // Scrolls only when the highlight moved within a list that is still open, and after the frame,
    // as the reveal depends on the viewport height and scroll range that layout sets.
    if (m_completion.isListOpen() && m_completion.highlighted() != highlighted && m_list)
        runAfterFrame(this, [this] {
            if (m_list)
                m_list->revealHighlighted();
        });
    return outcome.handled;
}

void ChordProIntellisense::valueChanged()
{
    m_completion.valueChanged(m_field->editingValue());
}

void ChordProIntellisense::ensurePopup()
{
    QWidget *window = m_view->window();
    if (m_popup && m_popup->parentWidget() == window)
        return;
    // Takes the list and help box with it as children; both pointers are assigned again below.
    delete m_popup;
    m_popup = new QWidget(window);
    window->installEventFilter(this);
    m_popup->setObjectName(QStringLiteral("completionPopup"));
    m_popup->setFocusPolicy(Qt::NoFocus);
    m_popup->setAttribute(Qt::WA_ShowWithoutActivating);
    m_list = new SuggestionList(m_services.theme, m_popup);
    m_list->onPointed = [this](int index) { m_completion.highlight(index); };
    m_list->onClicked = [this](int index) {
        // A row reports the index it was built with, so it is checked against the entries as they
        // stand now.
        if (index < 0 || index >= int(m_completion.entries().size()))
            return;
        if (const std::optional<CompletionEdit> edit = m_completion.accept(m_completion.entries()[std::size_t(index)]))
            m_field->applyEdit(*edit);
    };
    m_help = new CompletionHelpBox(m_services.theme, m_services.referenceLinks, m_popup);
    m_help->onOpenLink = [this](const QUrl &url) {
        if (m_services.links)
            m_services.links->launchExternalUrl(m_field, url, {QStringLiteral("Couldn't open the ChordPro site."), true});
    };
}

std::optional<QRectF> ChordProIntellisense::measureCaret() const
{
    const QRect caret = m_field->cursorRect();
    // Only a rectangle with both width and height zero counts as no caret; one of zero width with
    // a real height is still used.
    if (!caret.isValid() && caret.isNull())
        return std::nullopt;
    // Given in the view's coordinates, the same system rebuild uses for the bounds.
    return QRectF(m_field->viewport()->mapTo(m_view, caret.topLeft()), QSizeF(caret.size()));
}

void ChordProIntellisense::rebuild()
{
    const CompletionEntry *subject = m_completion.helpSubject();
    const bool open = m_completion.isListOpen() || m_completion.isHelpShown();
    if (!open) {
        m_caret.reset();
        if (m_popup)
            m_popup->hide();
        return;
    }
    m_caret = measureCaret();
    // Without a subject, a caret or a laid-out view there is nowhere to place the popup. It is
    // hidden, and the check after the frame rebuilds if the caret measures differently by then.
    if (!subject || !m_caret || m_view->width() <= 0 || !m_view->window()) {
        if (m_popup)
            m_popup->hide();
        scheduleCaretCorrection();
        return;
    }
    ensurePopup();
    const bool listOpen = m_completion.isListOpen();
    QSizeF listSize;
    if (listOpen) {
        m_list->setEntries(m_completion.entries(), m_completion.highlighted());
        listSize = SuggestionList::sizeFor(m_completion.entries().size());
    }
    m_list->setVisible(listOpen);
    m_help->setSubject(*subject, !listOpen);

    QWidget *window = m_view->window();
    const QPoint origin = m_view->mapTo(window, QPoint(0, 0));
    // The window's area seen from the view: with the view at (200, 50) in a 1000 x 700 window, the
    // bounds start at (-200, -50) and measure 1000 x 700.
    const QRectF bounds(-origin.x(), -origin.y(), window->width(), window->height());
    const IntellisensePlacement placement = computeIntellisensePlacement(bounds, *m_caret, listSize);
    // The box keeps its width; its wrapped lines decide its height.
    const int helpWidth = CompletionHelpBox::kWidthPx;
    const QSize help(helpWidth, m_help->hasHeightForWidth() ? m_help->heightForWidth(helpWidth) : m_help->sizeHint().height());
    QPoint listAt(0, 0);
    QPoint helpAt(0, 0);
    const int gap = listOpen ? int(kIntellisenseGapPx) : 0;
    // Positions here are inside the popup. For Left the list is what moves, by the help width plus
    // the gap, so the help box can stay at zero.
    switch (placement.side) {
    case IntellisenseHelpSide::Right:
        helpAt = QPoint(int(listSize.width()) + gap, 0);
        break;
    case IntellisenseHelpSide::Left:
        listAt = QPoint(help.width() + gap, 0);
        break;
    case IntellisenseHelpSide::Below:
        helpAt = QPoint(0, int(listSize.height()) + gap);
        break;
    }
    m_list->move(listAt);
    m_help->resize(help);
    m_help->move(helpAt);
    const QRect content = QRect(listAt, listSize.toSize()).united(QRect(helpAt, help));
    m_popup->resize(content.size());
    // The placement is relative to the view, and the popup's parent is the window, so the view's
    // origin is added.
    m_popup->move(origin + placement.offset.toPoint());
    m_popup->show();
    m_popup->raise();
    scheduleCaretCorrection();
}

void ChordProIntellisense::scheduleCaretCorrection()
{
    // A rebuild schedules this check again, so it repeats until the caret measures the same as the
    // position last used. A popup closed in the meantime ends it.
    runAfterFrame(this, [this] {
        if (!m_completion.isListOpen() && !m_completion.isHelpShown())
            return;
        if (measureCaret() != m_caret)
            rebuild();
    });
}
