/*
 * Orders dotted version texts part by part, and both yes-or-no tests rest on that one ordering.
 */
#include "settings/updates/versions.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

namespace {

// A part as a number: an optional sign, then base-10 digits and nothing else; else 0.
std::int64_t versionPart(const QString &part)
{
    std::string text = part.toStdString();
    // std::from_chars takes a minus sign but no plus sign, so one leading plus is removed first.
    if (!text.empty() && text.front() == '+')
        text.erase(0, 1);
    if (text.empty() || text.front() == '+')
        return 0;
    std::int64_t value = 0;
    const char *end = text.data() + text.size();
    const auto [stopped, error] = std::from_chars(text.data(), end, value);
    // Parsing stops at the first character that is no digit, so the end must be reached: "2rc"
    // stops after 2 and counts as 0.
    return error == std::errc() && stopped == end ? value : 0;
}

} // namespace

int compareVersions(const QString &a, const QString &b)
{
    const QStringList left = a.trimmed().split(QLatin1Char('.'));
    const QStringList right = b.trimmed().split(QLatin1Char('.'));
    // The longer version sets the number of rounds: 1.4 against 1.4.2 ties twice, then 0 against 2
    // gives -1.
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const std::int64_t l = i < left.size() ? versionPart(left[i]) : 0;
        const std::int64_t r = i < right.size() ? versionPart(right[i]) : 0;
        // The order alone: a difference of two large parts would overflow.
        if (l != r)
            return l > r ? 1 : -1;
    }
    return 0;
}

bool isNewerVersion(const QString &a, const QString &b)
{
    return compareVersions(a, b) > 0;
}

bool isBelowMinimumVersion(const QString &running, const std::optional<QString> &minimum)
{
    const QString floor = minimum.value_or(QString()).trimmed();
    // Without this test a blank running version would read as 0 and fall below a minimum such as
    // 1.0.
    if (floor.isEmpty() || running.trimmed().isEmpty())
        return false;
    return compareVersions(running, floor) < 0;
}
