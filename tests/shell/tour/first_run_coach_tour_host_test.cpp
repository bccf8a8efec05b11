/*
 * Runs the tour against a window with pages and checks what the user sees and can click: the
 * dimming overlay, the hole around the target, the card, the arrow and the keys. Targets sit on
 * pages and register with the tour while their page is on top and their stop is live; the host
 * turns the registered ones into one rectangle and draws around it. Many checks follow a
 * settleFrames() call, because layout and the tour's notifications arrive in later event loop
 * turns. Timeouts and fades run on the fixture's clock, so a test moves them on by advancing it.
 */
#include "tour_fixture.h"

#include "shell/tour/coach_mark_pop_advance.h"
#include "support/widget_grab.h"

#include <QLineEdit>

namespace {

using Stop = CoachMarkStopId;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class CoachTourHostTest : public TourFixture {};

TEST_F(CoachTourHostTest, ALiveStopDimsAllButAHoleAroundItsTargetWithTheCardBelow)
{
    int opened = 0;
    startTour();
    const TargetPage tile = pushTargetPage(Stop::songTile, QRect(100, 120, 180, 60), [&] { ++opened; });
    ASSERT_TRUE(tile.target->isRegistered());
    // The resolved rectangle is the bare target; the margin of the hole is added later, when it is
    // drawn.
    ASSERT_EQ(host->resolvedRect(), QRectF(inWindow(tile.target)));
    ASSERT_NE(overlay(), nullptr);
    EXPECT_TRUE(overlay()->isVisible());

    EXPECT_EQ(counterText(), QStringLiteral("1 of 5"));
    const QString caption = card()->findChild<QLabel *>(QStringLiteral("coachMarkCaption"))->text();
    EXPECT_TRUE(caption.contains(QStringLiteral("Click this song"))) << caption.toStdString();
    // The stop's text is written with "Tap"; the card must show the wording for a mouse.
    EXPECT_FALSE(caption.contains(QStringLiteral("Tap")));
    EXPECT_NE(cardButton("coachMarkSkip"), nullptr);
    EXPECT_EQ(cardButton("coachMarkBack"), nullptr) << "no Back at the first stop";
    EXPECT_EQ(cardButton("coachMarkPrimary")->text(), QStringLiteral("Next"));

    // The hole is the target grown by 6 on each side. QRect::bottom() is the last row inside,
    // hence the + 1 before the gap of 48: a target at y 120 with height 60 gives a hole from 114
    // to 185, and the card starts at 234.
    const QRect hole = inWindow(tile.target).adjusted(-6, -6, 6, 6);
    EXPECT_EQ(inWindow(card()).top(), hole.bottom() + 1 + 48) << "below the hole";
    // The arrow bobs, so its exact place depends on the moment; a bound with some slack holds
    // throughout the movement.
    EXPECT_GT(inWindow(overlay()->arrow()).top(), hole.bottom() - 4);

    // The control in the hole works; nothing outside it can be clicked.
    EXPECT_EQ(hitAt(inWindow(tile.button).center()), tile.button);
    // A point well away from the hole must hit something in the coach mark layer, which then takes
    // the click instead of the page below.
    QWidget *outside = hitAt(QPoint(600, 50));
    ASSERT_NE(outside, nullptr);
    EXPECT_TRUE(root.layer(RootLayer::coachMarks)->isAncestorOf(outside)) << outside->metaObject()->className();

    QTest::mouseClick(cardButton("coachMarkPrimary"), Qt::LeftButton);
    settleFrames();
    EXPECT_EQ(opened, 1) << "Next performs the control's action";
    saveWidgetGrab(root, QStringLiteral("coach_tour_stop1_1000x700"));
}

TEST_F(CoachTourHostTest, WithoutATargetNothingIsShownAndTheWindowStaysUsable)
{
    // A page with an ordinary button and no target, so the live stop has nothing to point at.
    QWidget *screen = page(QStringLiteral("plain"));
    auto *button = new QPushButton(QStringLiteral("Anything"), screen);
    button->setGeometry(300, 300, 120, 40);
    pushPage(screen);
    startTour();
    ASSERT_TRUE(tour.tourActive());
    ASSERT_NE(overlay(), nullptr);
    // The overlay exists from the start of the tour but stays hidden until a target resolves. Were
    // it visible, it would take the click meant for the button.
    EXPECT_FALSE(overlay()->isVisible());
    EXPECT_EQ(hitAt(QPoint(350, 320)), button);

    // Once the wait for a target runs out, the tour ends by itself. It leaves the done flag unset,
    // so a later start can show the tour again.
    clock.advance(FirstRunCoachTour::kResolveTimeout);
    settleFrames();
    EXPECT_FALSE(tour.tourActive());
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(settings.values.contains(FirstRunCoachTour::kDoneKey));
}

TEST_F(CoachTourHostTest, ATargetOnACoveredPageRegistersOnlyOnceItsPageIsOnTop)
{
    startTour();
    const TargetPage below = pushTargetPage(Stop::songTile, QRect(50, 50, 100, 40), {}, {}, QStringLiteral("library"));
    ASSERT_TRUE(below.target->isRegistered());
    // Covering the page takes its target out of the tour. The tour itself goes on, but without a
    // hole, since the target can no longer be seen.
    pushPage(page(QStringLiteral("chart")));
    settleFrames();
    EXPECT_FALSE(below.target->isRegistered());
    EXPECT_TRUE(tour.targetKeys().empty());
    EXPECT_FALSE(overlay()->isVisible()) << "no target on screen: no hole";

    // Uncovering the page is enough to register the target again; nobody adds it a second time.
    pages().pop();
    settleFrames();
    EXPECT_TRUE(below.target->isRegistered());
    EXPECT_TRUE(overlay()->isVisible());
}

TEST_F(CoachTourHostTest, ATargetOfALaterStopWaitsForItsStop)
{
    startTour();
    // The tour is at its first stop, so a target of the fourth is refused although its page is on
    // top.
    const TargetPage pill = pushTargetPage(Stop::bandHubPill, QRect(50, 50, 100, 40));
    EXPECT_FALSE(pill.target->isRegistered());
    // When the stop becomes live, the waiting target registers by itself, without its page being
    // pushed again.
    startTourAt(Stop::bandHubPill);
    EXPECT_TRUE(pill.target->isRegistered());
    EXPECT_EQ(host->resolvedRect(), QRectF(inWindow(pill.target)));
}

TEST_F(CoachTourHostTest, TwoTargetsOfTheLastStopShareOneHoleAndDoneClosesWithTheFirst)
{
    startTourAt(Stop::bandHubStartJoin);
    QStringList ran;
    QWidget *band = page(QStringLiteral("band"));
    // Both targets carry a done action as well as a normal one. The recorded strings show which of
    // the four ran.
    const TargetPage start = addTarget(band, Stop::bandHubStartJoin, QRect(100, 200, 300, 40), [&] { ran << "start"; },
                                       [&] { ran << "close"; });
    const TargetPage join = addTarget(band, Stop::bandHubStartJoin, QRect(80, 250, 300, 40), [&] { ran << "join"; },
                                      [&] { ran << "close twice"; });
    pushPage(band);
    settleFrames();
    // The rectangles are united: (100, 200, 300, 40) and (80, 250, 300, 40) give (80, 200, 320,
    // 90), so the gap between the rows lies in the hole too.
    EXPECT_EQ(host->resolvedRect(), QRectF(inWindow(start.target).united(inWindow(join.target))));

    EXPECT_EQ(counterText(), QStringLiteral("5 of 5"));
    EXPECT_EQ(cardButton("coachMarkSkip"), nullptr) << "no Skip at the last stop";
    EXPECT_NE(cardButton("coachMarkBack"), nullptr);
    EXPECT_EQ(cardButton("coachMarkPrimary")->text(), QStringLiteral("Done"));
    saveWidgetGrab(root, QStringLiteral("coach_tour_stop5_1000x700"));

    QTest::mouseClick(cardButton("coachMarkPrimary"), Qt::LeftButton);
    settleFrames();
    // At the last stop the button runs the done action of the target registered first, and neither
    // normal action. Running both done actions would close twice.
    EXPECT_EQ(ran, QStringList{QStringLiteral("close")});
    EXPECT_FALSE(tour.tourActive());
    EXPECT_EQ(settings.values.value(FirstRunCoachTour::kDoneKey), QStringLiteral("true"));
    EXPECT_EQ(overlay(), nullptr);
    // The layer stays in the window after the tour, so it must let the mouse through or the pages
    // below could not be clicked.
    EXPECT_TRUE(root.layer(RootLayer::coachMarks)->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(CoachTourHostTest, BackShowsTheEarlierStopInReviewAndNextReturnsToTheHole)
{
    // Back needs an earlier stop to show; this is the third, so the review opens at the second.
    startTourAt(Stop::chartEditorBack);
    const TargetPage back = pushTargetPage(Stop::chartEditorBack, QRect(10, 10, 60, 40));
    ASSERT_TRUE(overlay()->isVisible());
    QTest::mouseClick(cardButton("coachMarkBack"), Qt::LeftButton);
    settleFrames();

    ASSERT_TRUE(tour.reviewing());
    EXPECT_EQ(counterText(), QStringLiteral("2 of 5"));
    EXPECT_NE(cardButton("coachMarkSkip"), nullptr);
    EXPECT_NE(cardButton("coachMarkBack"), nullptr);
    EXPECT_EQ(cardButton("coachMarkPrimary")->text(), QStringLiteral("Next"));
    EXPECT_EQ(overlay()->arrow(), nullptr) << "no hole and no arrow while reviewing";
    // One pixel of tolerance covers the rounding when the free space around the card is odd.
    EXPECT_NEAR(inWindow(card()).center().x(), root.width() / 2, 1);
    EXPECT_NEAR(inWindow(card()).center().y(), root.height() / 2, 1);
    // A review points at no control, so even the live stop's own target is out of reach until the
    // review ends.
    EXPECT_NE(hitAt(inWindow(back.button).center()), back.button) << "the whole window is barred";
    // Moves past the end of the cross-fade by one more frame, so that the saved picture shows the
    // review alone.
    clock.advance(FirstRunCoachTourHost::kCrossFadeMs + std::chrono::milliseconds(16));
    settleFrames();
    saveWidgetGrab(root, QStringLiteral("coach_tour_review_1000x700"));

    QTest::mouseClick(cardButton("coachMarkPrimary"), Qt::LeftButton);
    settleFrames();
    EXPECT_FALSE(tour.reviewing());
    EXPECT_EQ(counterText(), QStringLiteral("3 of 5"));
    EXPECT_NE(overlay()->arrow(), nullptr);
    // Back at the live stop, the hole is open again and the same button takes the click.
    EXPECT_EQ(hitAt(inWindow(back.button).center()), back.button);
}

TEST_F(CoachTourHostTest, AHoleNearTheBottomPutsTheCardAndArrowAboveIt)
{
    startTour();
    // In a window 700 high the target ends at 610 and its hole at 616. That leaves 84 below, less
    // than the 200 the card needs there, so the card goes above.
    const TargetPage tile = pushTargetPage(Stop::songTile, QRect(400, root.height() - 150, 160, 60));
    const QRect hole = inWindow(tile.target).adjusted(-6, -6, 6, 6);
    // The same gap of 48 as below a hole, measured from the card's last row.
    EXPECT_EQ(inWindow(card()).bottom() + 1, hole.top() - 48);
    EXPECT_LT(inWindow(overlay()->arrow()).bottom(), hole.top());
    EXPECT_GE(inWindow(card()).top(), 0);
}

TEST_F(CoachTourHostTest, TheHoleFollowsItsTargetAndTheWindow)
{
    startTour();
    const TargetPage tile = pushTargetPage(Stop::songTile, QRect(100, 100, 100, 40));
    // The widget is moved directly, with no call to the tour; the host has to notice the new
    // geometry.
    tile.target->setGeometry(300, 200, 150, 50);
    settleFrames();
    EXPECT_EQ(host->resolvedRect(), QRectF(300, 200, 150, 50));

    root.resize(500, 700);
    settleFrames();
    // The overlay must cover the resized window exactly, and the card must move in to keep 16 free
    // at the right edge.
    EXPECT_EQ(overlay()->geometry(), QRect(0, 0, 500, 700));
    EXPECT_LE(inWindow(card()).right(), 500 - 16);
}

TEST_F(CoachTourHostTest, AnotherStopCrossFadesWhileAMovedHoleIsRedrawnAtOnce)
{
    // Finds the pictures of the previous state by object name; one exists while a cross-fade is
    // running.
    const auto fadingPictures = [this] { return host->findChildren<QWidget *>(QStringLiteral("coachMarkFadingPicture")); };
    // Goes one frame beyond the fade's length, so the animation gets a tick at which it is
    // finished.
    const auto fadeEnds = [this] { clock.advance(FirstRunCoachTourHost::kCrossFadeMs + std::chrono::milliseconds(16)); };
    startTourAt(Stop::chartEditControl);
    const TargetPage pencil = pushTargetPage(Stop::chartEditControl, QRect(20, 60, 44, 44));
    // Moving the target keeps the stop, so the hole must jump with it; fading would show the hole
    // at both places for a while.
    pencil.target->move(300, 200);
    settleFrames();
    EXPECT_EQ(host->resolvedRect(), QRectF(300, 200, 44, 44));
    EXPECT_TRUE(fadingPictures().isEmpty()) << "the same stop is drawn again at once";

    tour.goBack();
    settleFrames();
    ASSERT_EQ(fadingPictures().size(), 1) << "the live stop fades out over the review";
    QWidget *fading = fadingPictures().first();
    // Qt stacks sibling widgets in the order of the child list, so the last child is drawn over
    // the others.
    EXPECT_EQ(host->children().last(), fading) << "on top";
    // Lying on top, the picture would swallow clicks for the new card if it did not pass the mouse
    // through.
    EXPECT_TRUE(fading->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(hitAt(inWindow(cardButton("coachMarkPrimary")).center()), cardButton("coachMarkPrimary"))
        << "the new card works at once";
    fadeEnds(); // its last frame
    settleFrames();
    EXPECT_TRUE(fadingPictures().isEmpty());

    tour.skip();
    settleFrames();
    // The old picture must outlive the tour by the length of the fade, and then go as well.
    EXPECT_EQ(fadingPictures().size(), 1) << "the end of the tour fades out too";
    fadeEnds(); // its last frame
    settleFrames();
    EXPECT_TRUE(fadingPictures().isEmpty());
}

TEST_F(CoachTourHostTest, ANarrowWindowStacksTheCounterAboveTheButtons)
{
    startTourAt(Stop::chartEditControl);
    const TargetPage pencil = pushTargetPage(Stop::chartEditControl, QRect(20, 60, 44, 44));
    // In the wide window the counter shares a row with the buttons, so their centres line up.
    EXPECT_FALSE(card()->counterOnOwnLine());
    const QLabel *counter = card()->findChild<QLabel *>(QStringLiteral("coachMarkCounter"));
    EXPECT_EQ(inWindow(counter).center().y(), inWindow(cardButton("coachMarkPrimary")).center().y());

    // With 16 kept free on each side the card gets at most 208, too little for the counter and
    // three buttons in one row.
    root.resize(240, 640);
    settleFrames();
    ASSERT_TRUE(card()->counterOnOwnLine());
    // Looked up again after the resize, so the check does not rest on the earlier label still
    // being in use.
    const QLabel *stacked = card()->findChild<QLabel *>(QStringLiteral("coachMarkCounter"));
    EXPECT_LE(inWindow(stacked).bottom(), inWindow(cardButton("coachMarkPrimary")).top());
    for (const char *name : {"coachMarkSkip", "coachMarkBack", "coachMarkPrimary"}) {
        const QPushButton *button = cardButton(name);
        EXPECT_TRUE(inWindow(card()).contains(inWindow(button))) << name;
        EXPECT_GE(button->width(), button->sizeHint().width()) << name << " is not clipped";
    }
    const QLabel *caption = card()->findChild<QLabel *>(QStringLiteral("coachMarkCaption"));
    // heightForWidth() is what the wrapped text needs at the label's present width; less height
    // would cut off lines.
    EXPECT_GE(caption->height(), caption->heightForWidth(caption->width())) << "the caption is not clipped";
    saveWidgetGrab(root, QStringLiteral("coach_tour_narrow_240x640"));
    (void)pencil;
}

TEST_F(CoachTourHostTest, EnterInAFocusedTextFieldPerformsNextAndEscSkips)
{
    startTour();
    int opened = 0;
    QWidget *screen = page(QStringLiteral("search"));
    auto *field = new QLineEdit(screen);
    field->setGeometry(500, 20, 200, 30);
    int returned = 0;
    // Counts the Enter presses that reach the field, to tell a key the tour took from one it let
    // through.
    QObject::connect(field, &QLineEdit::returnPressed, [&] { ++returned; });
    addTarget(screen, Stop::songTile, QRect(40, 100, 120, 80), [&] { ++opened; });
    pushPage(screen);
    settleFrames();
    // With the focus in the field, Enter would normally go there; the tour has to take it earlier.
    field->setFocus();
    settle();

    press(Qt::Key_Return);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(returned, 0) << "the field never saw Enter";

    press(Qt::Key_Escape);
    EXPECT_FALSE(tour.tourActive());
    EXPECT_EQ(settings.values.value(FirstRunCoachTour::kDoneKey), QStringLiteral("true"));
    press(Qt::Key_Return);
    // The first Enter never got here, so the count is one: the tour gave up its keys when Esc
    // ended it.
    EXPECT_EQ(returned, 1) << "Enter belongs to the field again";
}

TEST_F(CoachTourHostTest, PoppingTheEditorPageAdvancesTheGoBackStop)
{
    startTourAt(Stop::chartEditorBack);
    QWidget *other = page(QStringLiteral("dialog-like"));
    QWidget *editor = page(QStringLiteral("editor"));
    auto *back = new QPushButton(QStringLiteral("Back"));
    // The target's action asks for the page to be popped, as the back button would. It reports no
    // advance itself; that is left to CoachMarkPopAdvance, which watches the editor page.
    auto *target = new CoachMarkTarget(tour, &root.pages(),
                                       CoachMarkTarget::Options{Stop::chartEditorBack, [this] { pages().maybePop(); }, {}}, back);
    auto *advance = new CoachMarkPopAdvance(tour, root.pages(), target, editor);
    advance->setGeometry(10, 10, 60, 40);
    pushPage(editor);
    // A second page on top, so that the first pop removes a page other than the watched one.
    pushPage(other);
    settleFrames();
    pages().pop();
    settleFrames();
    EXPECT_EQ(tour.liveStopId(), Stop::chartEditorBack) << "a page above it went, not the editor";

    // This works only with the editor on top again: a covered page's target is not registered, and
    // Next without a target does nothing.
    tour.performNext(); // the back target's action pops its page
    settleFrames();
    EXPECT_EQ(tour.liveStopId(), Stop::bandHubPill);
}

TEST_F(CoachTourHostTest, OpeningTheRodoDadTellsTheTourFirst)
{
    BandMenuState band(&tour);
    band.open(nullptr);
    startTourAt(Stop::bandHubPill);
    band.open(nullptr);
    EXPECT_EQ(tour.liveStopId(), Stop::bandHubPill) << "without an opener nothing happens";

    std::optional<CoachMarkStopId> seenByOpener;
    // The opener notes the live stop at the moment it is called. It must already be the last one,
    // so that targets the opener puts on screen belong to the live stop and can register at once.
    band.setOpener([&](QWidget *) { seenByOpener = tour.liveStopId(); });
    band.open(nullptr);
    EXPECT_EQ(seenByOpener, Stop::bandHubStartJoin);
}

} // namespace
