#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The fonts charts are drawn in.
enum class ChartFontChoice { system, atkinsonHyperlegible, bitter, jetBrainsMono };

inline constexpr std::array<ChartFontChoice, 4> kAllChartFonts = {ChartFontChoice::system, ChartFontChoice::atkinsonHyperlegible,
                                                                  ChartFontChoice::bitter, ChartFontChoice::jetBrainsMono};

QString chartFontMemberName(ChartFontChoice choice);
QString chartFontLabel(ChartFontChoice choice);
// None for the platform's default font.
std::optional<QString> chartFontFamily(ChartFontChoice choice);
QStringList chartFontFamilyFallback(ChartFontChoice choice);

// The member whose name equals the text exactly; System for anything else.
ChartFontChoice parseChartFontChoice(const std::optional<QString> &text);
