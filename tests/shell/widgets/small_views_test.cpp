/*
 * Drives small shell widgets directly and checks what they show, report and measure. A test feeds
 * its widget key presses, mouse clicks or setter calls, then reads the outcome from child widgets,
 * from lists filled by callbacks, or from fakes for the link launcher and the message bar. Widgets
 * that animate take a VirtualClock, which is moved by hand, so a fade ends without real waiting.
 * Widgets are shown before visibility is asked, because Qt calls a child of a hidden window
 * invisible. The last test lays several of them out on one sheet and saves a picture.
 */
#include "fakes/fake_url_launcher.h"
#include "fakes/recording_message_bar.h"
#include "fakes/virtual_clock.h"
#include "shell/desktop/external_links.h"
#include "shell/keyboard/key_dispatcher.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/root/app_root.h"
#include "shell/root/page_stack.h"
#include "shell/theme/app_theme.h"
#include "shell/theme/theme_style.h"
#include "shell/widgets/brand_wordmark.h"
#include "shell/widgets/elided_label.h"
#include "shell/widgets/error_details_expander.h"
#include "shell/widgets/flat_toggle.h"
#include "shell/widgets/focus_ring.h"
#include "shell/widgets/inline_url_text.h"
#include "shell/widgets/lucide_icon.h"
#include "shell/widgets/nav_toggle_button.h"
#include "shell/widgets/tab_switcher.h"
#include "shell/widgets/top_nav_back_button.h"
#include "shell/widgets/url_link.h"

#include "support/qt_printers.h"
#include "support/widget_grab.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The shown text is measured once and kept while the label is painted again; a new text, width or
// font shows at once.
TEST(ElidedLabel, TheShownTextFollowsItsTextWidthAndFont)
{
    ElidedLabel label(QStringLiteral("A title long enough to be cut"));
    label.resize(label.sizeHint());
    EXPECT_EQ(label.shownText(), label.text());
    // Half the width that the whole text asks for forces a cut; 0x2026 is the one-character
    // ellipsis.
    label.resize(label.sizeHint().width() / 2, label.height());
    const QString cut = label.shownText();
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    label.setText(QStringLiteral("Short"));
    EXPECT_EQ(label.shownText(), "Short");
    // The width has not changed since the first cut, so the long text must come back cut at the
    // same place, neither whole nor as the "Short" shown in between.
    label.setText(QStringLiteral("A title long enough to be cut"));
    EXPECT_EQ(label.shownText(), cut);
    QFont larger = label.font();
    // pixelSize() is -1 for a font sized in points; the fixed 40 is used then, as doubling -1
    // would give no usable size.
    larger.setPixelSize(larger.pixelSize() > 0 ? larger.pixelSize() * 2 : 40);
    label.setFont(larger);
    EXPECT_LT(label.shownText().size(), cut.size()) << "a larger font leaves room for less";
    // The size hint depends on the font, so the font goes back first and the hint is read after
    // it.
    label.setFont(QFont());
    label.resize(label.sizeHint());
    EXPECT_EQ(label.shownText(), label.text());
}

TEST(FlatToggle, SpaceFlipsWithFocusAndEnterPassesOn)
{
    QList<bool> changes;
    // The fields are the left and right texts, the value (true is the right side), the callback,
    // the tooltip and its key.
    FlatToggle toggle({QStringLiteral("Major"), QStringLiteral("Minor"), false, [&](bool value) { changes << value; },
                       QStringLiteral("Major / Minor"), QStringLiteral("M")});
    toggle.show();
    toggle.setFocus();
    EXPECT_TRUE(KeyDispatcher::dispatch(&toggle, KeyPress::fromQt(Qt::Key_Space, Qt::NoModifier)));
    EXPECT_EQ(changes, QList<bool>{true});
    // The answer tells whether the key was used: false leaves Enter to others, and the callback
    // list stays at one entry.
    EXPECT_FALSE(KeyDispatcher::dispatch(&toggle, KeyPress::fromQt(Qt::Key_Return, Qt::NoModifier))) << "Enter is not taken";
    EXPECT_EQ(changes.size(), 1);

    // With the value at true, the first click hits the side already selected and the second hits
    // the other. After the Space press the list therefore reads true, true, false; setValue itself
    // adds nothing to it.
    toggle.setValue(true);
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, toggle.segmentRect(true).center());
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, toggle.segmentRect(false).center());
    EXPECT_EQ(changes, (QList<bool>{true, true, false})) << "a click answers its side, selected or not";
    EXPECT_EQ(toggle.height(), FlatToggle::kHeightPx);
    ShortcutTooltip *tip = toggle.findChild<ShortcutTooltip *>();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->keysLabel(), "M");
}

TEST(FlatToggle, TheSelectedSegmentIsFilledUpToTheDivider)
{
    for (const bool right : {false, true}) {
        // This toggle is not shown: grab() paints a hidden widget too, but no layout sizes it, so
        // it takes its own hint first.
        FlatToggle toggle({QStringLiteral("Major"), QStringLiteral("Minor"), right, {}, QString(), QString()});
        toggle.resize(toggle.sizeHint());
        const QImage image = toggle.grab().toImage();
        const QColor fill = toggle.palette().color(QPalette::Highlight);
        // QRect::right() is the last column inside the rectangle, so one more is the first column
        // past the left segment.
        const int divider = toggle.segmentRect(false).right() + 1;
        // Beside the divider, above the label: the inner half of the selected segment.
        const int ratio = static_cast<int>(image.devicePixelRatio());
        // grab() returns device pixels while the point is in widget coordinates: at a ratio of 2,
        // (x, 3) is read at (2x, 6).
        const QPoint inner(right ? divider + 3 : divider - 3, 3);
        EXPECT_EQ(image.pixelColor(inner * ratio), fill) << (right ? "right" : "left");
    }
}

TEST(TabSwitcher, ACompactSwitcherLabelsOnlyTheSelectedSegment)
{
    VirtualClock clock;
    QList<int> selected;
    // Segment 1 starts selected. The first flag asks for the compact form, the second would drop
    // the labels altogether, and 54 caps the label's width.
    TabSwitcher compact({1, [&](int index) { selected << index; }, true, false, 54}, clock);
    compact.show();
    EXPECT_FALSE(compact.showsLabel(0));
    EXPECT_TRUE(compact.showsLabel(1));
    EXPECT_FALSE(compact.label(0)->isVisible());
    EXPECT_TRUE(compact.label(1)->isVisible());
    EXPECT_EQ(compact.label(1)->maximumWidth(), 54);
    EXPECT_EQ(compact.icon(0)->width(), 36);
    EXPECT_EQ(compact.icon(1)->width(), 26);
    // A segment without a label names itself in a tooltip instead; the labelled one has none,
    // hence the null below.
    ASSERT_NE(compact.tooltip(0), nullptr);
    EXPECT_EQ(compact.tooltip(0)->message(), "Songs");
    EXPECT_EQ(compact.tooltip(1), nullptr);

    // Segment 1 is selected already and its click is still reported, so a callback must expect an
    // unchanged index.
    QTest::mouseClick(compact.segment(1), Qt::LeftButton);
    QTest::mouseClick(compact.segment(0), Qt::LeftButton);
    EXPECT_EQ(selected, (QList<int>{1, 0})) << "also when it is selected already";

    TabSwitcher iconOnly({0, {}, true, true, std::nullopt}, clock);
    EXPECT_FALSE(iconOnly.showsLabel(0));
    EXPECT_FALSE(iconOnly.showsLabel(1));
    TabSwitcher full({0, {}, false, false, std::nullopt}, clock);
    full.show();
    EXPECT_TRUE(full.showsLabel(0) && full.showsLabel(1));
    EXPECT_EQ(full.height(), TabSwitcher::kPlateHeightPx);
    EXPECT_EQ(full.segment(0)->height(), TabSwitcher::kSegmentHeightPx);
    EXPECT_FALSE(full.label(0)->isElided());
    saveWidgetGrab(full, QStringLiteral("tab_switcher"));
    saveWidgetGrab(compact, QStringLiteral("tab_switcher_compact"));
}

TEST(BrandWordmark, SeventyPercentOfTheWindowAtMostItsMaximum)
{
    // 70 % of 400 is 280, below the maximum of 320; 70 % of 1200 would be 840, so the maximum
    // wins.
    for (const auto &[windowWidth, expected] : {std::pair{400, 280}, std::pair{1200, 320}}) {
        QWidget window;
        window.resize(windowWidth, 600);
        auto *layout = new QVBoxLayout(&window);
        auto *wordmark = new BrandWordmark(320, QStringLiteral("Welcome to StageQuire"), &window);
        layout->addWidget(wordmark, 0, Qt::AlignHCenter);
        window.show();
        // The layout settles the width while the show and layout events run, so it is read after
        // them.
        QCoreApplication::processEvents();
        EXPECT_EQ(wordmark->width(), expected) << windowWidth;
        EXPECT_GT(wordmark->height(), 0) << "the image is in the resources";
        EXPECT_EQ(wordmark->accessibleName(), "Welcome to StageQuire");
        if (windowWidth == 1200)
            saveWidgetGrab(window, QStringLiteral("brand_wordmark"));
    }
    EXPECT_NE(BrandWordmark::assetPath(true), BrandWordmark::assetPath(false));
}

TEST(Links, OpenThroughTheGuardedDoorAndOnlyTheFirstOccurrenceIsALink)
{
    FakeUrlLauncher launcher;
    RecordingMessageBar messages;
    ExternalLinks links(launcher, messages);
    UrlLink link(links, QStringLiteral("Privacy policy"), QUrl(QStringLiteral("https://example.org/privacy")),
                 QStringLiteral("Opens in your browser"));
    link.show();
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(launcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/privacy"))});

    InlineUrlText none(links, QStringLiteral("Read the terms."), QStringLiteral("policy"), QUrl(QStringLiteral("https://example.org")));
    EXPECT_FALSE(none.hasLink());
    EXPECT_EQ(none.text(), "Read the terms.");
    // The word occurs twice, but one anchor may appear. The & and the angle brackets must be
    // escaped, since text holding an anchor is rich text and the bracketed word would otherwise be
    // taken for a tag.
    InlineUrlText twice(links, QStringLiteral("The terms & <the> terms."), QStringLiteral("terms"), QUrl(QStringLiteral("https://example.org")));
    EXPECT_TRUE(twice.hasLink());
    EXPECT_EQ(twice.text().count(QStringLiteral("<a ")), 1);
    EXPECT_TRUE(twice.text().contains(QStringLiteral("&amp; &lt;the&gt; terms."))) << "the text stays text";
    // The signal is sent by hand in place of a click on the text. Its argument is not the address
    // opened: that is the one given to the constructor, and it becomes the second entry after the
    // UrlLink's.
    emit twice.linkActivated(QStringLiteral("#link"));
    EXPECT_EQ(launcher.opened.size(), 2);
    EXPECT_EQ(launcher.opened.last(), QUrl(QStringLiteral("https://example.org")));
}

TEST(ErrorDetailsExpander, ExpandsToTheDetailsAndCopiesThemUnchanged)
{
    // The line break and the indent show whether the copy keeps the text as it is, without
    // trimming or joining lines.
    const QString details = QStringLiteral("SQLITE_CORRUPT\n  at open()");
    ErrorDetailsExpander expander(details);
    expander.show();
    EXPECT_EQ(expander.toggleButton()->text(), "Details");
    EXPECT_FALSE(expander.detailsLabel()->isVisible());
    QTest::mouseClick(expander.toggleButton(), Qt::LeftButton);
    EXPECT_EQ(expander.toggleButton()->text(), "Hide details");
    EXPECT_TRUE(expander.detailsLabel()->isVisible());
    EXPECT_TRUE(expander.detailsLabel()->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    QTest::mouseClick(expander.copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), details);
    EXPECT_EQ(expander.copyButton()->findChild<ShortcutTooltip *>()->message(), "Copy error details");
    QTest::mouseClick(expander.toggleButton(), Qt::LeftButton);
    EXPECT_FALSE(expander.detailsLabel()->isVisible());
}

TEST(TopBarButtons, BackLeavesTheRouteAndTheToggleWearsItsColour)
{
    VirtualClock clock;
    AppRoot root(clock);
    auto *home = new QWidget;
    root.pages().push(Route{QStringLiteral("home"), RouteKind::page, home});
    auto *page = new QWidget;
    root.pages().push(Route{QStringLiteral("chart"), RouteKind::page, page});
    RecordingMessageBar messages;
    // Without a handler of its own the button pops the top route and hides the message bar: two
    // routes become one and hidden becomes 1. With one route left a click does neither, so both
    // numbers stay.
    TopNavBackButton back(root.pages(), &messages);
    EXPECT_EQ(back.size(), QSize(44, 44));
    EXPECT_EQ(back.buttonStyle().iconSize, 40);
    back.click();
    EXPECT_EQ(root.pages().size(), 1);
    EXPECT_EQ(messages.hidden, 1);
    back.click();
    EXPECT_EQ(root.pages().size(), 1) << "the first route stays";
    EXPECT_EQ(messages.hidden, 1);
    int pressed = 0;
    TopNavBackButton own(root.pages(), &messages, [&] { ++pressed; });
    own.click();
    EXPECT_EQ(pressed, 1);

    // The two optional colours are for the active and the inactive state. Active with no colour
    // given falls back to the palette's Highlight; inactive uses the gray given.
    NavToggleButton chords({LucideGlyph::keyboard, nullptr, true, QStringLiteral("Show/Hide chords"), QStringLiteral("H"),
                            std::nullopt, QColor(Qt::gray), 3});
    EXPECT_EQ(chords.iconColor(), chords.palette().color(QPalette::Highlight));
    EXPECT_EQ(chords.badgeCount(), 3);
    chords.setActive(false);
    EXPECT_EQ(chords.iconColor(), QColor(Qt::gray));

    // A view in place of the glyph (the chord-diagram glyph) stands centred in the icon's box and
    // takes the colour the glyphs beside it take.
    auto *glyph = new QWidget;
    glyph->setFixedSize(24, 24);
    NavToggleButton help({LucideGlyph::keyboard, glyph, false, QStringLiteral("Show/Hide chord help"), QStringLiteral("D"),
                          std::nullopt, QColor(Qt::gray), 0});
    // A 40 px icon box in a 44 px button leaves (44 - 40) / 2 = 2 on each side. A 24 px view
    // centred in it starts at 2 + 8 = 10 and covers 10 to 33, whose integer centre 21 is also that
    // of 2 to 41.
    const QRect box(2, 2, 40, 40);
    EXPECT_EQ(glyph->geometry().center(), box.center());
    EXPECT_EQ(glyph->palette().color(QPalette::WindowText), QColor(Qt::gray));
    help.setActive(true);
    EXPECT_EQ(glyph->palette().color(QPalette::WindowText), help.palette().color(QPalette::Highlight));
}

TEST(FocusRing, FadesItsOutlineInAroundThePaddedChild)
{
    VirtualClock clock;
    auto *child = new QLabel(QStringLiteral("Stage text size"));
    FocusRing ring(child, 8, QMargins(8, 4, 8, 4), clock);
    ring.show();
    QCoreApplication::processEvents();
    // The position is relative to the ring, so it equals the left and top margins once the layout
    // has run.
    EXPECT_EQ(child->geometry().topLeft(), QPoint(8, 4));
    // isFocused() answers with the state last set, not with the progress of the fade: it is true
    // before the clock moves, and false again before a fade out could run.
    ring.setFocused(true);
    EXPECT_TRUE(ring.isFocused());
    clock.advance(FocusRing::kFadeDuration);
    ring.setFocused(false);
    EXPECT_FALSE(ring.isFocused());
}

TEST(SmallViews, AllTogetherForALook)
{
    VirtualClock clock;
    FakeUrlLauncher launcher;
    RecordingMessageBar messages;
    ExternalLinks links(launcher, messages);
    // Declared after the clock, the fakes and the links, the sheet is destroyed before them,
    // together with the children that were given references to them.
    QWidget sheet;
    // In the application's colours: Qt's default palette has white badge ink on a white badge.
    sheet.setPalette(themePalette(buildAppTheme(AppThemeChoice::backstage)));
    sheet.setAutoFillBackground(true);
    sheet.resize(520, 420);
    auto *column = new QVBoxLayout(&sheet);
    auto *icons = new QHBoxLayout();
    for (LucideGlyph glyph : {LucideGlyph::rabbit, LucideGlyph::turtle})
        icons->addWidget(new LucideIcon(glyph, 42));
    icons->addWidget(new NavToggleButton({LucideGlyph::keyboard, nullptr, true, QStringLiteral("Show/Hide chords"), QStringLiteral("H"),
                                          std::nullopt, std::nullopt, 2}));
    icons->addStretch(1);
    // Adding the row to the column makes its widgets children of the sheet, which then deletes
    // them.
    column->addLayout(icons);
    column->addWidget(new FlatToggle({QStringLiteral("Major"), QStringLiteral("Minor"), true, {}, QStringLiteral("Major / Minor"),
                                      QStringLiteral("M")}),
                      0, Qt::AlignLeft);
    column->addWidget(new TabSwitcher({0, {}, false, false, std::nullopt}, clock), 0, Qt::AlignLeft);
    column->addWidget(new InlineUrlText(links, QStringLiteral("Read our privacy policy before you sign in."),
                                        QStringLiteral("privacy policy"), QUrl(QStringLiteral("https://example.org"))));
    column->addWidget(new UrlLink(links, QStringLiteral("Terms of use"), QUrl(QStringLiteral("https://example.org")), QString()),
                      0, Qt::AlignLeft);
    auto *details = new ErrorDetailsExpander(QStringLiteral("database disk image is malformed (11)"));
    details->setExpanded(true);
    column->addWidget(details);
    column->addWidget(new FocusRing(new QLabel(QStringLiteral("A focused row")), 8, QMargins(8, 4, 8, 4), clock));
    // The ring was added last, so it is the layout's last item. This has to come before
    // addStretch(), whose item holds no widget. The clock then runs the fade to its end, so the
    // picture shows the finished outline.
    static_cast<FocusRing *>(column->itemAt(column->count() - 1)->widget())->setFocused(true);
    clock.advance(FocusRing::kFadeDuration);
    column->addStretch(1);
    sheet.show();
    QCoreApplication::processEvents();
    // The search goes down through all levels, so labels inside the composite widgets count too;
    // one narrower than its minimum hint would have its text clipped. The events above must have
    // run, or the widths would not be laid out yet.
    for (QLabel *label : sheet.findChildren<QLabel *>())
        EXPECT_GE(label->width(), label->minimumSizeHint().width()) << label->text().toStdString();
    saveWidgetGrab(sheet, QStringLiteral("small_views"));
}

} // namespace
