/*
 * Adapts tour captions for a mouse and splits them into plain and bold spans.
 */
#include "shell/tour/model/coach_mark_caption.h"

#include <QRegularExpression>
#include <QStringList>

QString coachMarkCaption(const QString &text)
{
    static const QRegularExpression capital(QStringLiteral("\\bTap\\b"));
    static const QRegularExpression lower(QStringLiteral("\\btap\\b"));
    QString caption = text;
    caption.replace(capital, QStringLiteral("Click"));
    caption.replace(lower, QStringLiteral("click"));
    return caption;
}

std::vector<CoachMarkCaptionSpan> parseCoachMarkCaptionSpans(const QString &text)
{
    std::vector<CoachMarkCaptionSpan> spans;
    // "**Tap** here" splits into "", "Tap" and " here". The empty first piece must keep its index,
    // or "Tap" would move to an even position and lose its bold.
    const QStringList pieces = text.split(QStringLiteral("**"));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].isEmpty())
            spans.push_back({pieces[i], i % 2 == 1});
    }
    return spans;
}
