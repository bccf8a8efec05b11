/*
 * Checks how a theme choice turns into colours on the screen. A generated table supplies a base
 * scheme, buildAppTheme() lays the theme's own colours over it, and themePalette() and
 * themeStyleSheet() carry the result to the widgets. The first tests compare colour values; the
 * later ones mostly style real widgets and read back their pixels or rectangles. The palette and
 * style sheet of the application outlast a test, so a test that sets them puts the defaults back
 * at its end.
 */
#include "data/tonal_spot_reference.h"
#include "shell/theme/app_theme.h"
#include "shell/theme/theme_style.h"
#include "support/qt_printers.h"
#include "support/widget_grab.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

#include <gtest/gtest.h>

// Values the colour utilities publish for the tonal-spot scheme of seed 0000FF, standard contrast.
TEST(TonalSpotTables, TheGeneratorMatchesPublishedSchemeValues)
{
    // Entry 0 holds the light scheme and entry 1 the dark one.
    const TonalSpotRoles &light = kReferenceTonalSpotSchemes[0].roles;
    EXPECT_EQ(light.surface, 0xFBF8FFu);
    EXPECT_EQ(light.onSurface, 0x1B1B21u);
    EXPECT_EQ(light.primary, 0x555992u);
    EXPECT_EQ(light.onSecondary, 0xFFFFFFu);
    EXPECT_EQ(light.onError, 0xFFFFFFu);
    const TonalSpotRoles &dark = kReferenceTonalSpotSchemes[1].roles;
    EXPECT_EQ(dark.surface, 0x131318u);
    EXPECT_EQ(dark.onSurface, 0xE4E1E9u);
    EXPECT_EQ(dark.primary, 0xBEC2FFu);
    EXPECT_EQ(dark.onSecondary, 0x2E2F42u);
    EXPECT_EQ(dark.onError, 0x690005u);
}

TEST(TonalSpotTables, OneSchemePerThemeFromItsSeedAndBrightness)
{
    for (AppThemeChoice choice : kAllThemeChoices) {
        // The enum value is the index, so the rows must stand in the order of AppThemeChoice; a
        // row out of place shows as a wrong seed or brightness.
        const GeneratedScheme &generated = kThemeTonalSpotSchemes[static_cast<std::size_t>(choice)];
        EXPECT_EQ(generated.seed, themeColors(choice).seed) << themeMemberName(choice).toStdString();
        EXPECT_EQ(generated.dark, themeColors(choice).dark) << themeMemberName(choice).toStdString();
    }
}

TEST(AppTheme, OnColorPicksByContrastWithTiesToWhite)
{
    // 0x4650E8 has a contrast of about 5.9 to white and 3.3 to 0x0F0F0F, so white wins. For
    // 0x56C4B9 it is about 2.1 against 9.1, so the dark colour does.
    EXPECT_EQ(onColor(QColor(0x4650E8)), QColor(Qt::white));
    EXPECT_EQ(onColor(QColor(0x56C4B9)), QColor(0x0F0F0F));
    EXPECT_EQ(onColor(QColor(Qt::black)), QColor(Qt::white));
    EXPECT_EQ(onColor(QColor(Qt::white)), QColor(0x0F0F0F));
}

TEST(AppTheme, OverridesTheSchemeWithTheThemesOwnColours)
{
    const AppTheme backstage = buildAppTheme(AppThemeChoice::backstage);
    EXPECT_EQ(backstage.scheme.primary, QColor(0x4650E8));
    EXPECT_EQ(backstage.scheme.onPrimary, QColor(Qt::white));
    EXPECT_EQ(backstage.scheme.surface, QColor(0x0A0B0E));
    EXPECT_EQ(backstage.scheme.onSurface, QColor(0xEFEEF3));
    EXPECT_EQ(backstage.scheme.inversePrimary, QColor(0x8A90A4));
    // 12 % of the primary over the darker colour: red is 70 * 0.12 + 16 * 0.88 = 22.48, and the
    // whole comes to about 0x16192F.
    EXPECT_EQ(backstage.scheme.surfaceContainer, blend(QColor(0x4650E8), 0.12, QColor(0x101116)));
    EXPECT_EQ(backstage.accents, (AppAccents{QColor(0x929CFF), QColor(0x7A82F7)}));
    EXPECT_EQ(backstage.snackBarAction, QColor(0x3A43C4));
    // The rows are picked by number, 0 for backstage here and 5 for warmUp below, so these checks
    // depend on the order of the themes.
    EXPECT_EQ(backstage.scheme.outline, QColor(kThemeTonalSpotSchemes[0].roles.outline)) << "kept from the generated scheme";

    const AppTheme reverb = buildAppTheme(AppThemeChoice::reverb);
    EXPECT_EQ(reverb.scheme.onPrimary, QColor(0x0F0F0F));
    EXPECT_EQ(reverb.accents, (AppAccents{QColor(0x56C4B9), QColor(0x56C4B9)})) << "no accents: the primary";

    const AppTheme warmUp = buildAppTheme(AppThemeChoice::warmUp);
    EXPECT_FALSE(warmUp.scheme.dark);
    EXPECT_EQ(warmUp.scheme.onSurface, QColor(kThemeTonalSpotSchemes[5].roles.onSurface)) << "light themes keep it";
    EXPECT_EQ(warmUp.accents.link, QColor(0x5241D4));
    EXPECT_EQ(warmUp.accents.chord, QColor(0x5B4BD6));
    EXPECT_EQ(warmUp.snackBarAction, QColor(0xC1B9FF));
    // 5 % of 0x5B4BD6 over the light colour gives about 0xF0EEFA, a faint tint.
    EXPECT_EQ(warmUp.appBarBackground, blend(QColor(0x5B4BD6), 0.05, QColor(0xF8F7FC)));
}

TEST(AppTheme, BlendAndAccentInterpolation)
{
    // 255 * 0.5 is 127.5 and must round up; cutting off the fraction would give 127.
    EXPECT_EQ(blend(QColor(255, 255, 255), 0.5, QColor(0, 0, 0)), QColor(128, 128, 128));
    const AppAccents a{QColor(0, 0, 0), QColor(100, 100, 100)};
    const AppAccents b{QColor(200, 200, 200), QColor(0, 0, 0)};
    // Each colour is mixed with its counterpart: halfway from 0 to 200 is 100, and from 100 to 0
    // it is 50.
    EXPECT_EQ(a.lerp(b, 0.5), (AppAccents{QColor(100, 100, 100), QColor(50, 50, 50)}));
}

// The platform's dialogs (printing, files) show one main action: their default button alone is
// filled in the primary colour, Cancel and the others are plain; the application's own buttons
// outside them keep the fill.
TEST(ThemeStyle, APlatformDialogFillsOnlyItsDefaultButton)
{
    const AppTheme theme = buildAppTheme(AppThemeChoice::backstage);
    qApp->setStyleSheet(themeStyleSheet(theme));
    const auto fill = [](QPushButton &button) {
        // The button is never shown, so it has to be polished by hand for the style sheet to apply
        // before it is sized and grabbed.
        button.ensurePolished();
        button.resize(120, 36);
        // The point (60, 3) lies near the top edge, inside the fill but above the text, so no
        // letter can colour the sample.
        return button.grab().toImage().pixelColor(button.width() / 2, 3);
    };
    QDialog dialog;
    QPushButton print(QStringLiteral("Print"), &dialog);
    print.setDefault(true);
    QPushButton cancel(QStringLiteral("Cancel"), &dialog);
    // A plain QWidget and not a QDialog, so the rule for dialogs does not reach its button.
    QWidget page;
    QPushButton own(QStringLiteral("Save"), &page);
    EXPECT_EQ(fill(print), theme.scheme.primary);
    EXPECT_NE(fill(cancel), theme.scheme.primary);
    EXPECT_EQ(fill(own), theme.scheme.primary);
    qApp->setStyleSheet(QString());
}

// An empty check box stands out from a dark surface: its edge is far brighter than the page.
TEST(ThemeStyle, AnEmptyCheckBoxShowsOnADarkTheme)
{
    const AppTheme theme = buildAppTheme(AppThemeChoice::backstage);
    ASSERT_TRUE(theme.scheme.dark);
    qApp->setStyleSheet(themeStyleSheet(theme));
    QWidget page;
    page.setPalette(themePalette(theme));
    page.setAutoFillBackground(true);
    QCheckBox box(&page);
    box.ensurePolished();
    box.adjustSize();
    // The page shrinks to the size of the box, so the picture holds little else.
    page.resize(box.size());
    const QImage picture = page.grab().toImage();
    int brightest = 0;
    // The row at half height crosses the sides of the box. The check box has no text, so the
    // brightest pixel comes from its edge.
    for (int x = 0; x < picture.width(); ++x)
        brightest = std::max(brightest, qGray(picture.pixel(x, picture.height() / 2)));
    // The surface 0x0A0B0E has a grey value of 11, so the edge must reach at least 92.
    EXPECT_GT(brightest - qGray(theme.scheme.surface.rgb()), 80) << "the box's edge against the page";
    qApp->setStyleSheet(QString());
}

TEST(ThemeStyle, PaletteCarriesTheSchemeToTheStandardWidgets)
{
    for (AppThemeChoice choice : kAllThemeChoices) {
        const AppTheme theme = buildAppTheme(choice);
        const QPalette palette = themePalette(theme);
        EXPECT_EQ(palette.color(QPalette::Window), theme.scheme.surface);
        EXPECT_EQ(palette.color(QPalette::WindowText), theme.scheme.onSurface);
        EXPECT_EQ(palette.color(QPalette::Highlight), theme.scheme.primary);
        EXPECT_EQ(palette.color(QPalette::Link), theme.accents.link);
        // The dialog colour is looked up in the sheet's text. name() gives lower-case #rrggbb and
        // the search minds the case, so the sheet must write it the same way.
        EXPECT_TRUE(themeStyleSheet(theme).contains(theme.dialogBackground.name())) << themeMemberName(choice).toStdString();
    }
}

// The text of a field has its whole line height, focused or not, and does not move with the focus.
TEST(ThemeStyle, TextFieldsKeepRoomForTheirWholeLineWithAndWithoutTheFocus)
{
    for (AppThemeChoice choice : kAllThemeChoices) {
        QLineEdit field(QStringLiteral("ana@example.org"));
        // Set on the field alone, so the application's own style sheet is untouched and nothing
        // has to be put back.
        field.setStyleSheet(themeStyleSheet(buildAppTheme(choice)));
        field.resize(field.sizeHint());
        field.ensurePolished();
        // Asks the style for the text rectangle with the focus flag set by hand, so the field
        // needs neither a window on the screen nor the real focus.
        const auto contents = [&field](bool focused) {
            QStyleOptionFrame option;
            option.initFrom(&field);
            option.rect = field.rect();
            // initFrom() fills in only what all widgets share; the frame width has to be added, or
            // the rectangle would be worked out without it.
            option.lineWidth = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field);
            option.state.setFlag(QStyle::State_HasFocus, focused);
            return field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
        };
        EXPECT_GE(contents(true).height(), field.fontMetrics().height()) << themeMemberName(choice).toStdString();
        // A focus border that is wider without less padding would move or shrink this rectangle.
        EXPECT_EQ(contents(true), contents(false)) << themeMemberName(choice).toStdString();
    }
}

// The row of a popup menu that the keys have reached stands out from its neighbours in every
// theme, dark and light: Down and Enter in a song's actions show where they are.
TEST(ThemeStyle, APopupMenuShowsTheRowTheKeysReached)
{
    for (AppThemeChoice choice : kAllThemeChoices) {
        const AppTheme theme = buildAppTheme(choice);
        QApplication::setPalette(themePalette(theme));
        qApp->setStyleSheet(themeStyleSheet(theme));
        QMenu menu;
        menu.addAction(QStringLiteral("Edit song"));
        QAction *reached = menu.addAction(QStringLiteral("Add to setlist..."));
        menu.addAction(QStringLiteral("Delete"));
        menu.popup(QPoint(0, 0));
        // Makes the row active directly, in place of sending the arrow keys.
        menu.setActiveAction(reached);
        // Beside the text, at the row's right end.
        const auto rowColour = [&menu](QAction *action) {
            const QRect row = menu.actionGeometry(action);
            return menu.grab().toImage().pixelColor(row.right() - 6, row.center().y());
        };
        const QColor shown = rowColour(reached);
        const QColor other = rowColour(menu.actions().front());
        const auto luminance = [](const QColor &c) { return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF(); };
        // The lighter row goes on top, so the ratio is at least 1 in dark and light themes alike:
        // 0.20 and 0.10 give 0.25 / 0.15, about 1.67. The 0.05 keeps the divisor above zero for
        // black.
        const double contrast = (std::max(luminance(shown), luminance(other)) + 0.05) / (std::min(luminance(shown), luminance(other)) + 0.05);
        EXPECT_GE(contrast, 1.15) << themeMemberName(choice).toStdString() << ": the reached row " << shown.name().toStdString()
                                  << " beside " << other.name().toStdString();
        saveWidgetGrab(menu, QStringLiteral("popup_menu_") + themeMemberName(choice));
        menu.close();
    }
    // An empty palette brings back the default one, so later tests do not inherit the last theme
    // of the loop.
    QApplication::setPalette(QPalette());
    qApp->setStyleSheet(QString());
}
