/*
 * Checks when the chord diagram widgets repaint, and which size, focus policy and colours they
 * start with. The repaint test sends each view through repaintsAfter, which shows it, drains its
 * pending paints, attaches a PaintCounter, applies a change and reports whether a paint followed.
 * A view keeps its state from one call to the next, so every expectation compares with what the
 * previous call left behind.
 */
#include "chart/chords/tunings.h"
#include "screens/chords/chord_diagram_icon.h"
#include "screens/chords/chord_diagram_views.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr std::nullopt_t x = std::nullopt;
const ChordDiagramColors kViewColors{QColor(0x44, 0x44, 0x44), QColor(0xE0, 0x80, 0x20), QColor(0x99, 0x99, 0x99)};

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

    // Adds 1 for a paint event and 0 for any other. Returning false passes the event on, so the
    // widget still paints as usual.
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Shows the view, lets its first paint pass, then reports whether `change` makes it paint again.
template<typename View, typename Change>
bool repaintsAfter(View &view, Change change)
{
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    // Attached only after the first paint has been processed; attached earlier, it would count
    // that paint and report a repaint for an unchanged view.
    PaintCounter counter(&view);
    change(view);
    // A widget's update() only schedules a paint, so the event loop has to run before the counter
    // is read.
    QCoreApplication::processEvents();
    return counter.paints > 0;
}

TEST(ChordDiagramViews, RepaintOnlyWhenTheirInputsDiffer)
{
    const GuitarShape c({x, 3, 2, 0, 1, 0}, 1);
    GuitarChordDiagram guitar(c, kViewColors, QSize(84, 78));
    // A separately built but equal shape must not repaint, so the comparison is by value. The next
    // call changes just the last entry, from 0 to 3, and must repaint.
    EXPECT_FALSE(repaintsAfter(guitar, [&](auto &view) { view.setVoicing(GuitarShape({x, 3, 2, 0, 1, 0}, 1), kViewColors); }));
    EXPECT_TRUE(repaintsAfter(guitar, [&](auto &view) { view.setVoicing(GuitarShape({x, 3, 2, 0, 1, 3}, 1), kViewColors); }));

    const UkuleleShape a({2, 1, 0, 0}, 1, kStandardUkuleleTuning);
    UkuleleChordDiagram ukulele(a, kViewColors, QSize(62, 78));
    EXPECT_FALSE(repaintsAfter(ukulele, [&](auto &view) { view.setVoicing(a, kViewColors); }));
    ChordDiagramColors otherDots = kViewColors;
    otherDots.dotColor = Qt::red;
    // The voicing stays the same here; a different dot colour alone is enough to repaint.
    EXPECT_TRUE(repaintsAfter(ukulele, [&](auto &view) { view.setVoicing(a, otherDots); }));

    const std::vector<int> tuning(kFourStringBassTuning.begin(), kFourStringBassTuning.end());
    BassChordDiagram bass(BassLayout({{1, 3, BassNoteRole::root}}, std::nullopt, tuning), kViewColors, QSize(84, 78));
    EXPECT_FALSE(repaintsAfter(bass, [&](auto &view) {
        view.setVoicing(BassLayout({{1, 3, BassNoteRole::root}}, std::nullopt, tuning), kViewColors);
    }));
    // The second argument goes from empty to 0, so a layout has to keep "no value" apart from
    // zero.
    EXPECT_TRUE(repaintsAfter(bass, [&](auto &view) {
        view.setVoicing(BassLayout({{1, 3, BassNoteRole::root}}, 0, tuning), kViewColors);
    }));

    PianoChordDiagram piano(PianoLayout({0, 4, 7}, std::nullopt), PianoDiagramColors(), QSize(84, 78));
    // {4, 7, 0} holds the same notes as {0, 4, 7} in another order and counts as equal, while {0,
    // 3, 7} on the next line changes a note.
    EXPECT_FALSE(repaintsAfter(piano, [&](auto &view) { view.setVoicing(PianoLayout({4, 7, 0}, std::nullopt), PianoDiagramColors()); }));
    EXPECT_TRUE(repaintsAfter(piano, [&](auto &view) { view.setVoicing(PianoLayout({0, 3, 7}, std::nullopt), PianoDiagramColors()); }));

    ChordDiagramIcon icon(24, QColor(Qt::white));
    EXPECT_FALSE(repaintsAfter(icon, [&](auto &view) { view.setColor(Qt::white); }));
    EXPECT_TRUE(repaintsAfter(icon, [&](auto &view) { view.setColor(Qt::gray); }));
}

TEST(ChordDiagramViews, TakeTheSizeTheyAreGivenAndNoFocus)
{
    GuitarChordDiagram guitar(GuitarShape({x, 3, 2, 0, 1, 0}, 1), kViewColors, QSize(84, 78));
    EXPECT_EQ(guitar.size(), QSize(84, 78));
    EXPECT_EQ(guitar.focusPolicy(), Qt::NoFocus);
    const QImage drawn = guitar.grab().toImage();
    // The grabbed image is measured in device pixels: at a ratio of 2, the 84 by 78 widget gives
    // 168 by 156.
    EXPECT_EQ(drawn.size(), QSize(84, 78) * guitar.devicePixelRatio());
}

TEST(ChordDiagramIcon, DefaultsToTwentyFourInTheSurroundingTextColour)
{
    QWidget host;
    QPalette palette = host.palette();
    palette.setColor(QPalette::WindowText, QColor(0x12, 0x34, 0x56));
    host.setPalette(palette);
    // Both optionals are empty, so the size falls back to 24 and the colour to the WindowText that
    // the icon inherits from its parent, which also owns it.
    auto *icon = new ChordDiagramIcon(std::nullopt, std::nullopt, &host);
    EXPECT_EQ(icon->size(), QSize(24, 24));
    EXPECT_EQ(icon->painter(), ChordDiagramPainter(QColor(0x12, 0x34, 0x56)));

    ChordDiagramIcon small(14, QColor(Qt::red));
    EXPECT_EQ(small.size(), QSize(14, 14));
    EXPECT_EQ(small.painter(), ChordDiagramPainter(Qt::red));
}

} // namespace
