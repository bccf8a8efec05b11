/*
 * Settles how a tab block's caption reads and looks, and splits a staff line into faint and
 * full-colour runs. The runs are index ranges into the text passed in, so they fit only that same
 * string.
 */
#include "screen_models/chart/tab_text.h"

#include "common/text.h"
#include "screen_models/colors.h"

#include <algorithm>

namespace {

constexpr double kCaptionOpacity = 0.7;
constexpr double kCaptionScale = 0.65;
constexpr double kSmallestCaptionPx = 10;
constexpr double kCaptionLetterSpacingPx = 0.5;
constexpr double kFaintInkOpacity = 0.45;

bool isStaffInk(QChar c)
{
    return c == u'-' || c == u'|' || c == u'=';
}

} // namespace

QString tabCaptionText(const std::optional<QString> &label)
{
    const QString trimmed = label ? trimText(*label) : QString();
    return trimmed.isEmpty() ? QStringLiteral("TAB") : toUpperText(trimmed);
}

TabCaptionStyle tabCaptionStyle(const QColor &color, double size)
{
    // The floor takes over below a size of about 15.4: size 14 would give 9.1 and becomes 10,
    // while size 20 gives 13.
    QFont font = chartFont({}, std::max(kCaptionScale * size, kSmallestCaptionPx));
    font.setLetterSpacing(QFont::AbsoluteSpacing, kCaptionLetterSpacingPx);
    return {font, withOpacity(color, kCaptionOpacity)};
}

std::vector<TabInkRun> tabInkSpan(const QString &text, const QColor &color)
{
    std::vector<TabInkRun> runs;
    const QColor faint = withOpacity(color, kFaintInkOpacity);
    // The runs cover the text without gaps: "e|--3-" gives (0,1) full, (1,3) faint, (4,1) full and
    // (5,1) faint. Empty text gives no runs.
    int start = 0;
    while (start < text.size()) {
        const bool staff = isStaffInk(text[start]);
        int end = start + 1;
        while (end < text.size() && isStaffInk(text[end]) == staff)
            ++end;
        runs.push_back({start, end - start, staff ? std::optional<QColor>(faint) : std::nullopt});
        start = end;
    }
    return runs;
}
