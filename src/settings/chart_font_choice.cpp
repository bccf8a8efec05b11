/*
 * Maps each chart font choice to its stored name, its label and its font family, and maps a stored
 * name back to a choice. Parsing compares against the same names that are stored, so the two
 * directions cannot drift apart.
 */
#include "settings/chart_font_choice.h"

QString chartFontMemberName(ChartFontChoice choice)
{
    // The switch has no default, so a compiler can warn about a member added later without a case.
    // The last member breaks out to the final return, which gives every path a value.
    switch (choice) {
    case ChartFontChoice::system:
        return QStringLiteral("system");
    case ChartFontChoice::atkinsonHyperlegible:
        return QStringLiteral("atkinsonHyperlegible");
    case ChartFontChoice::bitter:
        return QStringLiteral("bitter");
    case ChartFontChoice::jetBrainsMono:
        break;
    }
    return QStringLiteral("jetBrainsMono");
}

QString chartFontLabel(ChartFontChoice choice)
{
    switch (choice) {
    case ChartFontChoice::system:
        return QStringLiteral("System");
    case ChartFontChoice::atkinsonHyperlegible:
        return QStringLiteral("Atkinson");
    case ChartFontChoice::bitter:
        return QStringLiteral("Bitter");
    case ChartFontChoice::jetBrainsMono:
        break;
    }
    return QStringLiteral("Mono");
}

std::optional<QString> chartFontFamily(ChartFontChoice choice)
{
    switch (choice) {
    case ChartFontChoice::system:
        return std::nullopt;
    case ChartFontChoice::atkinsonHyperlegible:
        return QStringLiteral("Atkinson Hyperlegible");
    case ChartFontChoice::bitter:
        return QStringLiteral("Bitter");
    case ChartFontChoice::jetBrainsMono:
        break;
    }
    return QStringLiteral("JetBrains Mono");
}

QStringList chartFontFamilyFallback(ChartFontChoice choice)
{
    // Only the monospaced choice names substitutes, ending in the generic "monospace"; the others
    // return an empty list.
    if (choice != ChartFontChoice::jetBrainsMono)
        return {};
    return {QStringLiteral("Consolas"), QStringLiteral("Menlo"), QStringLiteral("Courier New"), QStringLiteral("monospace")};
}

ChartFontChoice parseChartFontChoice(const std::optional<QString> &text)
{
    if (text) {
        for (ChartFontChoice choice : kAllChartFonts) {
            // The comparison is case-sensitive: "bitter" matches, while the label "Bitter" falls
            // through to System.
            if (*text == chartFontMemberName(choice))
                return choice;
        }
    }
    return ChartFontChoice::system;
}
