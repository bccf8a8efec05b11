#pragma once

#include "screen_models/editor/chart_completion.h"
#include "screen_models/editor/chord_pro_reference_links.h"
#include "shell/theme/app_theme.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <optional>

class ChartField;
class Clock;
class CompletionHelpBox;
class ExternalLinks;
struct KeyPress;
class SuggestionList;

// The chart field's completion on screen: it feeds the field's changes, focus and keys to the
// completion, and shows the suggestion list and help box in an overlay of the window beside the
// caret. The overlay never takes focus: clicks on it leave the field's focus and selection. Its
// keys (Tab, Up, Down, Esc while a list or help is open) are the field's own: they are taken
// before the field and the page see them, so Esc closes only the list.
class ChordProIntellisense final : public QObject {
    Q_OBJECT
public:
    struct Services {
        Clock &clock;
        ExternalLinks *links = nullptr;
        ChordProReferenceLinks referenceLinks = ChordProReferenceLinks::standard();
        AppTheme theme;
    };

    // The view is the widget around the field that the popup is placed from.
    ChordProIntellisense(ChartField *field, QWidget *view, Services services);
    ~ChordProIntellisense() override;

    ChartCompletion &completion() { return m_completion; }
    // The overlay while it is shown, else none.
    QWidget *popup() const;
    SuggestionList *list() const { return m_list; }
    CompletionHelpBox *helpBox() const { return m_help; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(const KeyPress &press);
    void valueChanged();
    void rebuild();
    std::optional<QRectF> measureCaret() const;
    void scheduleCaretCorrection();
    void ensurePopup();

    ChartField *m_field;
    QWidget *m_view;
    Services m_services;
    ChartCompletion m_completion;
    QPointer<QWidget> m_popup;
    SuggestionList *m_list = nullptr;
    CompletionHelpBox *m_help = nullptr;
    std::optional<QRectF> m_caret;
};
