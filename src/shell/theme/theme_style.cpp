/*
 * Translates a finished AppTheme into the two forms Qt widgets take. The palette colours the
 * standard roles; the style sheet adds shapes and the widgets addressed by object name or
 * property. Both are computed from the theme alone, so a theme change needs both built and applied
 * again. The sheet takes its disabled menu text from the palette, which keeps the two in step. Its
 * rules rely on selector weight: an object name outranks a property or state, and these outrank
 * type names.
 */
#include "shell/theme/theme_style.h"

namespace {

// The primary colour's share in the fill of the popup row that the keys or the pointer reached.
constexpr double kPopupRowReachedOpacity = 0.28;

// Opaque colours become #rrggbb. Others become rgba() with the alpha as a fraction to three
// decimals, so the line colour of a dark theme ends in 0.130. The plain place markers keep a
// decimal point whatever the locale.
QString css(const QColor &color)
{
    return color.alpha() == 255 ? color.name(QColor::HexRgb)
                                : QStringLiteral("rgba(%1, %2, %3, %4)")
                                      .arg(color.red())
                                      .arg(color.green())
                                      .arg(color.blue())
                                      .arg(color.alphaF(), 0, 'f', 3);
}

} // namespace

QPalette themePalette(const AppTheme &theme)
{
    const ColorScheme &s = theme.scheme;
    QPalette palette;
    palette.setColor(QPalette::Window, s.surface);
    palette.setColor(QPalette::WindowText, s.onSurface);
    // The same fill as the text fields get in the style sheet; the tour's caption card also paints
    // itself with Base.
    palette.setColor(QPalette::Base, s.surfaceContainerHighest);
    palette.setColor(QPalette::AlternateBase, s.surfaceContainerLow);
    palette.setColor(QPalette::Text, s.onSurface);
    palette.setColor(QPalette::PlaceholderText, s.onSurfaceVariant);
    palette.setColor(QPalette::Button, s.surfaceContainerHigh);
    palette.setColor(QPalette::ButtonText, s.onSurface);
    palette.setColor(QPalette::BrightText, s.error);
    palette.setColor(QPalette::Highlight, s.primary);
    palette.setColor(QPalette::HighlightedText, s.onPrimary);
    palette.setColor(QPalette::Link, theme.accents.link);
    // Visited links look like unvisited ones.
    palette.setColor(QPalette::LinkVisited, theme.accents.link);
    palette.setColor(QPalette::ToolTipBase, theme.tooltipBackground);
    palette.setColor(QPalette::ToolTipText, theme.tooltipText);
    palette.setColor(QPalette::Light, s.surfaceContainerHighest);
    palette.setColor(QPalette::Midlight, s.surfaceContainerHigh);
    palette.setColor(QPalette::Mid, s.outlineVariant);
    palette.setColor(QPalette::Dark, s.outline);
    palette.setColor(QPalette::Shadow, QColor(Qt::black));
    // setColor without a group writes the active, inactive and disabled groups alike, so these
    // disabled overrides have to follow the calls above or they would be overwritten. They are the
    // normal text colour at 38 percent opacity.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        QColor disabled = s.onSurface;
        disabled.setAlphaF(0.38f);
        palette.setColor(QPalette::Disabled, role, disabled);
    }
    return palette;
}

// Appends one rule group after another, filling each group's markers at once. The object names in
// the selectors are a contract with the widgets: page and card, for instance, are set by the
// start-up failure screen, and renaming one on either side silently drops its styling.
QString themeStyleSheet(const AppTheme &theme)
{
    const ColorScheme &s = theme.scheme;
    QString sheet;
    sheet += QStringLiteral("QWidget#page, QWidget#appRoot { background: %1; color: %2; }\n").arg(css(s.surface), css(s.onSurface));
    // The second marker is a whole declaration: a bottom line in dark themes, nothing in light
    // ones.
    sheet += QStringLiteral("QWidget#appTopBar { background: %1; %2 }\n")
                 .arg(css(theme.appBarBackground),
                      s.dark ? QStringLiteral("border-bottom: 1px solid %1;").arg(css(theme.lineColor)) : QString());
    sheet += QStringLiteral("QLabel#appTopBarTitle { color: %1; font-size: 16px; font-weight: 600; letter-spacing: 0.1px; }\n")
                 .arg(css(s.onSurface));
    // The focus border is there unfocused too, transparent: it takes no room from the text
    // (descenders stay whole) and the text does not move when the field takes the focus.
    sheet += QStringLiteral("QLineEdit, QPlainTextEdit, QTextEdit { background: %1; color: %2; border: 1.6px solid transparent; "
                            "border-radius: 10px; padding: 8px 10px; }\n")
                 .arg(css(s.surfaceContainerHighest), css(s.onSurface));
    sheet += QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus { border: 1.6px solid %1; }\n").arg(css(s.primary));
    // The base look of a button, filled with the primary colour. Later button rules name only what
    // differs, so the radius and padding carry over to them.
    sheet += QStringLiteral("QPushButton { border-radius: 10px; padding: 6px 14px; background: %1; color: %2; border: none; }\n")
                 .arg(css(s.primary), css(s.onPrimary));
    // The platform's own dialogs (printing, files) fill only their default button; the others are plain.
    sheet += QStringLiteral("QDialog QPushButton { background: %1; color: %2; }\n"
                            "QDialog QPushButton:default { background: %3; color: %4; }\n")
                 .arg(css(s.surfaceContainerHighest), css(s.onSurface), css(s.primary), css(s.onPrimary));
    // A property outranks two type names, so a flat button in a dialog stays transparent. The
    // dialog rule for a default button weighs more still and fills it even when flat.
    sheet += QStringLiteral("QPushButton[flat=\"true\"] { background: transparent; color: %1; }\n").arg(css(s.onSurfaceVariant));
    sheet += QStringLiteral("QPushButton[flat=\"true\"]:hover { background: %1; }\n").arg(css(s.surfaceContainerHigh));
    // The object name outranks the dialog and flat rules, so an outlined button looks the same
    // inside a dialog.
    sheet += QStringLiteral("QPushButton#outlined { background: transparent; color: %1; border: 1px solid %2; }\n")
                 .arg(css(theme.accents.link), css(s.outline));
    // An empty box drawn in the outline colour, so that it shows on a dark surface too; a ticked
    // box keeps the style's tick.
    sheet += QStringLiteral("QCheckBox::indicator:unchecked { border: 2px solid %1; border-radius: 3px; background: transparent; }\n")
                 .arg(css(s.onSurfaceVariant));
    // Dark themes edge the panel with the text colour at 12 percent opacity; light themes draw no
    // border.
    sheet += QStringLiteral("QFrame#dialogPanel { background: %1; border-radius: 14px; %2 }\n")
                 .arg(css(theme.dialogBackground),
                      s.dark ? QStringLiteral("border: 1px solid %1;").arg(css(QColor::fromRgbF(s.onSurface.redF(), s.onSurface.greenF(),
                                                                                               s.onSurface.blueF(), 0.12f)))
                             : QString());
    sheet += QStringLiteral("QFrame#card { background: %1; border-radius: 12px; }\n").arg(css(s.surfaceContainerHigh));
    sheet += QStringLiteral("QFrame#sectionCard { background: %1; border-radius: 12px; }\n").arg(css(s.surfaceContainerLow));
    // Qt matches property selectors when a widget is polished, so a pill whose emphasised property
    // changes later has to be polished again to change colour.
    sheet += QStringLiteral("QFrame#metadataPill { background: %1; border-radius: 8px; }\n"
                            "QFrame#metadataPill QLabel { color: %2; }\n"
                            "QFrame#metadataPill[emphasised=\"true\"] { background: %3; }\n"
                            "QFrame#metadataPill[emphasised=\"true\"] QLabel { color: %4; }\n")
                 .arg(css(s.surfaceContainerHigh), css(s.onSurfaceVariant), css(s.secondaryContainer), css(s.onSecondaryContainer));
    // A popup's rows are drawn by the sheet, so that the row the keys or the pointer reached
    // shows (a sheet that gives only the menu's background leaves it unmarked).
    sheet += QStringLiteral("QMenu { background: %1; color: %2; border-radius: 10px; font-size: 13px; padding: 4px 0; }\n"
                            "QMenu::item { padding: 6px 24px 6px 12px; margin: 0 4px; border-radius: 6px; background: transparent; }\n"
                            "QMenu::item:selected { background: %3; color: %2; }\n"
                            "QMenu::item:disabled { color: %4; }\n")
                 .arg(css(theme.popupMenuBackground), css(s.onSurface),
                      css(blend(s.primary, kPopupRowReachedOpacity, theme.popupMenuBackground)),
                      css(themePalette(theme).color(QPalette::Disabled, QPalette::WindowText)));
    sheet += QStringLiteral("QFrame#messageBar { background: %1; border-radius: 10px; }\n").arg(css(theme.snackBarBackground));
    sheet += QStringLiteral("QLabel#messageBarText { color: %1; font-size: 13px; }\n").arg(css(theme.snackBarText));
    // Both message bar buttons are addressed by object name, which outranks the filled look of an
    // ordinary button; without that they would show as primary blocks on the bar.
    sheet += QStringLiteral("QPushButton#messageBarAction { background: transparent; color: %1; }\n").arg(css(theme.snackBarAction));
    sheet += QStringLiteral("QPushButton#messageBarDismiss { background: transparent; color: %1; padding: 4px 8px; }\n")
                 .arg(css(theme.snackBarText));
    sheet += QStringLiteral("QToolTip { background: %1; color: %2; border: none; border-radius: 8px; font-size: 11px; }\n")
                 .arg(css(theme.tooltipBackground), css(theme.tooltipText));
    sheet += QStringLiteral("QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"] { color: %1; max-height: 1px; }\n").arg(css(theme.lineColor));
    // The line buttons are shrunk to nothing, which leaves a bare handle. Its radius is half the
    // bar's 6 pixels, so the ends are round; a change of width needs a matching radius.
    sheet += QStringLiteral("QScrollBar:vertical { width: 6px; background: transparent; }\n"
                            "QScrollBar:horizontal { height: 6px; background: transparent; }\n"
                            "QScrollBar::handle { background: %1; border-radius: 3px; }\n"
                            "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }\n")
                 .arg(css(s.outlineVariant));
    // The handle is laid out within the 3 pixel groove, so the negative margin is what lets it
    // stand out above and below.
    sheet += QStringLiteral("QSlider::groove:horizontal { height: 3px; background: %1; }\n"
                            "QSlider::handle:horizontal { width: 4px; height: 14px; margin: -6px 0; background: %2; }\n")
                 .arg(css(s.surfaceContainerHighest), css(s.primary));
    return sheet;
}
