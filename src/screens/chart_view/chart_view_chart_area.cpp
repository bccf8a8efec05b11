/*
 * Sets up the page's chart area and keeps it in step with the model. buildChrome makes the chrome
 * and gives it callbacks, and has to run before refreshChartArea, which uses m_chrome unchecked.
 * refreshChartArea picks the content, tells the chrome how to fill it and then fits the chord help
 * panel beside or below the chart. For a text chart the chrome calls back into showTextChart,
 * which gathers the model, the view switches and the notes into one set of arguments and hands
 * them over when they differ from what is shown.
 */
#include "screens/chart_view/chart_view_screen.h"

#include "common/text.h"
#include "data/repository/repositories.h"
#include "screen_models/chart_view/chart_area_content.h"
#include "screen_models/metronome/metronome_host.h"
#include "screen_models/pdf/pdf_zoom_controller.h"
#include "screen_models/setlist/setlist_override_resolvers.h"
#include "screens/chart/chord_pro_view.h"
#include "screens/chart_chrome/chart_empty_state.h"
#include "screens/chords/chord_help_panel.h"
#include "shell/keyboard/route_stack.h"
#include "shell/widgets/library_empty_state.h"

#include <QBoxLayout>

namespace {

// Room below the chart for the metronome and the transport pill.
const QMarginsF kChartInsets{16, 8, 16, 88};
const QMarginsF kPdfInsets{16, 16, 16, 88};

// The page's chart arguments show the same chart: its callbacks only pass the call on to the
// page, so only which of them is set counts, and the author labels are compared apart.
bool sameShownChart(const ChordProViewArguments &a, const ChordProViewArguments &b)
{
    // The has_value test comes first, so both lists can be dereferenced after it. Two absent lists
    // count as the same, but an absent list (notes switched off) differs from an empty one.
    const bool sameNotes = a.notes.has_value() == b.notes.has_value() && (!a.notes || resolvedNotesEqual(*a.notes, *b.notes));
    // A new argument that changes what is drawn must be compared here or in sameChartRows.
    // Otherwise a change to it alone would leave the old chart standing.
    return a.song.items() == b.song.items() && sameChartRows(a, b) && a.padding == b.padding &&
           a.highlightLines == b.highlightLines && a.revealNote == b.revealNote &&
           bool(a.onLineInteract) == bool(b.onLineInteract) && bool(a.onSectionInteract) == bool(b.onSectionInteract) &&
           bool(a.onEditNote) == bool(b.onEditNote) && bool(a.authorLabelOf) == bool(b.authorLabelOf) && sameNotes;
}

} // namespace

// The chrome gets callbacks instead of values, so tempo, beats and gestures are read from the page
// when they are asked for and need no push when they change.
void ChartViewScreen::buildChrome()
{
    const QPointer<ChartViewScreen> page(this);
    ChartChrome::Hooks hooks;
    hooks.tempo = [page] { return page ? page->effectiveTempo() : std::nullopt; };
    hooks.beatsPerBar = [page] { return page ? resolveBeatsPerBar(page->m_model.storedChart()) : 4; };
    // m_chrome is still null while the ChartChrome constructor below runs, so a metronome change
    // reported from there is ignored.
    hooks.metronomeChanged = [page] {
        if (page && page->m_chrome)
            page->refresh();
    };
    hooks.gestures = [page] { return page->gestureOptions(); };
    ChartChrome::Look look{m_services.theme, {}, true};
    look.metronome.edgeGlow = true;
    look.metronome.pausable = true;
    look.metronome.onTap = [page] {
        if (page)
            page->toggleFlash();
    };
    look.metronome.onDoubleTap = [page] {
        if (page)
            page->metronome().togglePause();
    };
    m_chrome = std::make_unique<ChartChrome>(*this, ChartChrome::Names{"chartArea", "chartStack", "chart", "pdfChart"},
                                             ChartChrome::Services{.clock = m_services.clock,
                                                                   .settings = m_services.repositories.settings(),
                                                                   .messages = m_services.messages,
                                                                   .dock = m_services.dock,
                                                                   .pdf = m_services.pdf},
                                             std::move(hooks), std::move(look));
    m_chrome->setPillLook(m_services.theme, false);
}

// The text chart's: pinches change the text size in its steps.
ChartGestureLayer::Options ChartViewScreen::gestureOptions()
{
    const QPointer<ChartViewScreen> page(this);
    ChartGestureLayer::Options gestures;
    // A pinch starts from the effective size, which depends on the window width, and not from
    // chosen().
    gestures.currentScale = [page] { return page ? page->m_textSize.effective(page->windowWidth()) : 0.0; };
    gestures.onScale = [page](double size) {
        if (page)
            page->setTextSize(size);
    };
    gestures.scaleStep = ChartTextSize::kStep;
    // At either end of the playthrough a swipe does nothing.
    gestures.onSwipePrevious = [page] {
        if (page && page->m_playthrough.hasPrevious())
            page->m_playthrough.goPrevious();
    };
    gestures.onSwipeNext = [page] {
        if (page && page->m_playthrough.hasNext())
            page->m_playthrough.goNext();
    };
    return gestures;
}

void ChartViewScreen::refreshChartArea()
{
    const Song &song = m_model.song();
    // A body of nothing but spaces and line breaks counts as blank, the same as an empty one.
    const ChartAreaContent content =
        chartAreaContent(m_pdf->isPdfMode(), m_pdf->isLookupFinished(), song.chartIsPdf(), isWhiteSpaceOnly(song.chordproBody()));
    // The empty panel is made again for another song, PDF flag or edit right.
    const std::tuple<QString, bool, bool> madeFor{song.id(), song.chartIsPdf(), canEdit()};
    // The key is stored when a panel is made, not here, so it describes the last panel built. If
    // song A had an empty panel and song B has text, the key still names A, and every refresh on B
    // asks for the drop again, also when there is nothing left to drop.
    if (m_emptyStateFor != madeFor)
        m_chrome->dropEmptyState();
    const QPointer<ChartViewScreen> page(this);
    ChartChrome::Fill fill;
    fill.text = [page](ChordProView &chart) { page->showTextChart(chart); };
    // Dereferences file(), so it may be called only while the PDF controller has a file, that is
    // for PDF content.
    fill.pdfArguments = [page] { return PdfChartViewArguments{*page->m_pdf->file(), page->m_pdf->chartRef(), &page->m_pdf->zoom(), kPdfInsets, std::nullopt}; };
    fill.pdfTheme = [page] { return page->m_services.theme; };
    fill.pdfZoom = &m_pdf->zoom();
    fill.emptyState = [page, madeFor](QWidget *parent) {
        page->m_emptyStateFor = madeFor;
        return page->makeEmptyState(parent);
    };
    m_chrome->show(content, fill);

    const bool showHelp = m_switches.chordHelp && content == ChartAreaContent::text;
    QWidget *area = m_chrome->area();
    const bool side = area->width() >= kChordHelpBesideWidthPx;
    // Without help to show, the panel is deleted and not just hidden. Clearing the pointer makes a
    // later refresh build a new panel instead of using the deleted one.
    if (!showHelp) {
        delete m_chordHelp;
        m_chordHelp = nullptr;
        return;
    }
    ChordHelpPanelInputs inputs{m_model.chordHelpChords(), side, m_instruments.instrument(), m_instruments.enabled()};
    if (m_chordHelp == nullptr) {
        m_chordHelp = new ChordHelpPanel(m_services.theme, inputs, area);
        m_chordHelp->setObjectName(QStringLiteral("chordHelp"));
        connect(m_chordHelp, &ChordHelpPanel::instrumentChanged, this, &ChartViewScreen::setChordHelpInstrument);
        m_chrome->areaLayout()->addWidget(m_chordHelp);
        // A new panel would cover the transport pill in the chart area's corner.
        m_chrome->placePill();
    } else {
        m_chordHelp->setInputs(inputs);
    }
    // Set on each refresh that shows help, not just for a new panel, because the area's width may
    // have crossed the limit since the last one. The panel's inputs carry the same side value, so
    // panel and layout agree.
    m_chrome->areaLayout()->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// Runs whenever the chrome fills the text chart, so it always collects the full set of arguments
// and decides at the end whether the chart needs them.
void ChartViewScreen::showTextChart(ChordProView &chart)
{
    const Song &song = m_model.song();
    ChordProViewArguments arguments;
    arguments.song = m_model.displayedChart();
    arguments.capo = m_model.capo();
    arguments.declaredCapo = m_model.declaredCapo();
    arguments.showChords = m_switches.chords;
    arguments.showComments = m_switches.comments;
    arguments.fontSize = m_textSize.chosen();
    arguments.padding = kChartInsets;
    // Without a chart font service the arguments keep their own default font.
    if (m_services.chartFont != nullptr) {
        const ChartFontChoice font = m_services.chartFont->value();
        arguments.fontFamily = chartFontFamily(font);
        arguments.fontFamilyFallback = chartFontFamilyFallback(font);
    }
    arguments.title = song.title();
    arguments.artist = song.artist();
    arguments.songKey = song.songKey();
    if (song.tempo())
        arguments.tempo = static_cast<int>(*song.tempo());
    const QPointer<ChartViewScreen> page(this);
    arguments.onLineInteract = [page](const LinePtr &line, int lineIndex, QPointF position) {
        if (page)
            page->m_notes->onLineInteract(line, lineIndex, position);
    };
    // While a note is being moved, a tap has to pick a line, so sections get no callback.
    // sameShownChart compares whether the callback is set, so starting or ending a pick gives the
    // chart new arguments.
    if (!m_notes->pickActive()) {
        arguments.onSectionInteract = [page](int sectionIndex, QPointF position) {
            if (page)
                page->m_notes->onSectionInteract(sectionIndex, position);
        };
    }
    arguments.highlightLines = m_notes->highlight();
    if (m_switches.notes)
        arguments.notes = m_notes->resolved();
    arguments.onEditNote = [page](const ResolvedNote &note) {
        if (page)
            page->m_notes->editNote(note);
    };
    arguments.authorLabelOf = [page](const ResolvedNote &note) {
        return page ? page->m_notes->authorLabelOf(note) : std::nullopt;
    };
    arguments.revealNote = m_notes->reveal();
    // The chart gets the author labels through a callback, and comparing callbacks cannot show
    // that a name has arrived. The label texts are therefore collected and compared too, so names
    // loaded after the notes still reach the chart.
    std::vector<std::optional<QString>> authorLabels;
    if (arguments.notes) {
        for (const ResolvedNote &note : *arguments.notes)
            authorLabels.push_back(m_notes->authorLabelOf(note));
    }
    // A hidden page's chart would be laid out at a size it does not have: it is built when the
    // page shows. A chart like the one shown is not built again.
    if (isVisible() && !(sameShownChart(arguments, chart.arguments()) && authorLabels == m_shownAuthorLabels)) {
        // Remembered only when the chart takes the arguments, so the next comparison is against
        // the labels on screen and not against ones a hidden page skipped.
        m_shownAuthorLabels = std::move(authorLabels);
        chart.setArguments(std::move(arguments));
    }
}


QWidget *ChartViewScreen::makeEmptyState(QWidget *parent)
{
    // Without the edit right the panel gets no edit action. The right is part of the key in
    // refreshChartArea, so gaining or losing it makes a new panel.
    std::optional<ChartEmptyStateEdit> edit;
    if (canEdit())
        edit = ChartEmptyStateEdit{[page = QPointer<ChartViewScreen>(this)] { if (page) page->edit(); }, actionKeys().of(ChartAction::edit)};
    return makeChartEmptyState(m_model.song(), &m_services.shortcuts.routes, std::move(edit), parent);
}
