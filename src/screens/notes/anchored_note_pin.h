#pragma once

#include "screen_models/notes/note_placement.h"
#include "screen_models/notes/note_reveal.h"
#include "shell/theme/app_theme.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class NoteCardBody;

// A note tucked beside its line: a small pin face in a 32 × 32 box. Hovering it shows the note's
// card; a click pins the card open (the chart's one open note), a second click closes it and
// keeps it closed until the pointer has left the pin; a secondary click edits an own note. The
// card floats above the page, beside the pin and moving with it, with a click-away layer under
// it while pinned.
class AnchoredNotePin final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGlyphPx = 20;
    static constexpr int kIconPx = 14;
    static constexpr double kGlyphRadiusPx = 3;
    static constexpr int kCardGapPx = 4;

    struct Args {
        ResolvedNote note;
        std::function<void()> onEdit; // none for another member's note
        NotePinOverlayPlacement pinOverlay;
        std::optional<QString> authorLabel;
        double noteLabelSize = 12;
    };

    AnchoredNotePin(Args args, OpenNoteId &openNoteId, const AppTheme &theme, QWidget *parent = nullptr);
    ~AnchoredNotePin() override;

    // New arguments for the same note (a rebuild of the chart); the card follows them.
    void setArgs(Args args);
    const QString &noteId() const { return m_args.note.note.id(); }
    bool isPinned() const { return m_openNoteId.value() == noteId(); }
    // The card when it shows.
    NoteCardBody *card() const { return m_card; }
    // The click-away layer while pinned.
    QWidget *clickAwayLayer() const { return m_barrier; }

    QSize sizeHint() const override { return {int(kNotePinBoxPx), int(kNotePinBoxPx)}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setHover(bool hovering);
    void togglePinned();
    void syncPortal();
    void showCard();
    void hideCard();
    void placeCard();
    QWidget *overlayHost() const;
    void followAncestors(bool follow);

    Args m_args;
    OpenNoteId &m_openNoteId;
    AppTheme m_theme;
    bool m_hovering = false;
    bool m_suppressHover = false;
    QPointer<NoteCardBody> m_card;
    QPointer<QWidget> m_barrier;
    std::vector<QPointer<QWidget>> m_followed;
};
