#pragma once

#include "chart/chordpro/chord_pro_song.h"
#include "screen_models/chart/chart_column_flow.h"
#include "screen_models/chart/chord_pro_style.h"
#include "screens/chart/chart_canvas.h"
#include "shell/theme/app_theme.h"

#include <QAbstractScrollArea>
#include <QMarginsF>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

class Clock;
class QScrollBar;

// What a host shows in a chart view; the view is rebuilt whenever the host sets new arguments.
struct ChordProViewArguments {
    ChordProSong song;     // parsed, already transposed to the chosen key
    int capo = 0;          // the fret the player's capo sits at
    int declaredCapo = 0;  // the capo the untransposed chart declares
    bool showChords = true;
    bool showComments = true;
    std::optional<ChordProStyle> style;  // the stage's: its lyric size and colours win
    std::optional<double> fontSize;      // the host's lyric size, without a style
    LineInteract onLineInteract;
    SectionInteract onSectionInteract;
    std::optional<HighlightLines> highlightLines;
    std::optional<QMarginsF> padding;
    std::optional<QString> fontFamily;   // the chart font; none: the application's text font
    QStringList fontFamilyFallback;
    QString title;
    QString artist;
    std::optional<QString> songKey;
    std::optional<int> tempo;
    // The song's notes placed on its lines; none: notes are hidden and no note machinery runs.
    std::optional<std::vector<ResolvedNote>> notes;
    EditNote onEditNote;       // opens the host's editor for an own note; needed with notes
    AuthorLabelOf authorLabelOf; // another member's short author label
    std::optional<RevealNoteRequest> revealNote;
};

// Whether two arguments draw the same rows at the same size: capo, switches, style, size, fonts
// and header fields alike (the chart itself, notes and callbacks aside).
bool sameChartRows(const ChordProViewArguments &a, const ChordProViewArguments &b);

// The one view that draws a parsed chart: section headers, chords over lyrics, comments, tab
// blocks and blank lines, in balanced columns that fit the visible height whenever some count
// does, else in one column that scrolls. Its vertical scroll bar is the hosts' scroll
// controller: its maximum is 0 exactly when the chart fits. Given notes, it pins them beside
// their lines, with the song's notes above the columns and the unanchored ones below. Nothing
// is kept across builds but the open note, the reveal and the columns last reported.
class ChordProView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    ChordProView(Clock &clock, AppTheme theme, QWidget *parent = nullptr);
    ~ChordProView() override;

    void setArguments(ChordProViewArguments arguments);
    const ChordProViewArguments &arguments() const { return m_arguments; }
    void setTheme(AppTheme theme);

    // The last layout, as the headless entry point gives it for the same area.
    const ChartLayout &chartLayout() const { return m_layout; }
    ChartCanvas *canvas() const { return m_canvas; }
    // The lyric size of the current build.
    double lyricSize() const;
    // How many times the chart has been laid out: a change costs one layout, and the columns
    // that layout reports after the frame at most one more.
    int layoutCount() const { return m_layoutCount; }
    // The note whose pin card is open, if any: at most one per view.
    OpenNoteId &openNoteId() { return m_openNoteId; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void relayout();
    std::optional<ChartNotes> placeNotes(double chartWidth, double &aboveFlow, double &belowFlow, std::vector<double> &reservations);
    void onGeometry(const ChartFlowGeometry &geometry);
    void followWindow();

    Clock &m_clock;
    AppTheme m_theme;
    ChordProViewArguments m_arguments;
    std::shared_ptr<const ChartContent> m_content;
    ChartColumnFlow m_flow;
    ChartLayout m_layout;
    // The columns the flow last reported; the notes are placed by them.
    std::optional<ChartFlowGeometry> m_geometry;
    OpenNoteId m_openNoteId;
    NoteReveal m_reveal;
    bool m_laying = false;
    int m_layoutCount = 0;
    ChartCanvas *m_canvas;
    QScrollBar *m_overlayBar;
    QPointer<QWidget> m_window;
};
