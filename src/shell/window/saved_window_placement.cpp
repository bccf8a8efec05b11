/*
 * Keeps the window placement as five preferences, four bounds and a flag. Loading reads all the
 * raw texts before it parses any: a text that does not parse ends in a log line and no placement,
 * while a failure of the store itself reaches the caller. Saving passes all five values to the
 * store in one call.
 */
#include "shell/window/saved_window_placement.h"

#include "common/errors.h"
#include "common/log.h"
#include "settings/preference_store.h"

#include <array>

namespace {

// A stored bound: absent, or any number; anything else names the key and the value.
std::optional<double> parseBound(const QString &key, const std::optional<QString> &raw)
{
    if (!raw)
        return std::nullopt;
    bool ok = false;
    const double value = raw->toDouble(&ok);
    if (!ok)
        throw StateError(key + QStringLiteral(" is not a number: ") + *raw);
    return value;
}

// An absent flag means not maximised. The match is exact, so "True" or "1" throws.
bool parseFlag(const QString &key, const std::optional<QString> &raw)
{
    if (!raw || *raw == QLatin1String("false"))
        return false;
    if (*raw == QLatin1String("true"))
        return true;
    throw StateError(key + QStringLiteral(" is not a boolean: ") + *raw);
}

QString rawOrNull(const std::optional<QString> &raw)
{
    return raw.value_or(QStringLiteral("null"));
}

} // namespace

Task<std::optional<SavedWindowPlacement>> loadSavedWindowPlacement(PreferenceStore &store)
{
    const std::array<QString, 4> keys{QLatin1String(kWindowBoundsXKey), QLatin1String(kWindowBoundsYKey),
                                      QLatin1String(kWindowBoundsWidthKey), QLatin1String(kWindowBoundsHeightKey)};
    std::array<std::optional<QString>, 4> raw;
    // The reads stay outside the try block, so that even a StateError thrown by the store is not
    // mistaken for a bad value.
    for (std::size_t i = 0; i < keys.size(); ++i)
        raw[i] = co_await store.readText(keys[i]);
    const QString flagKey = QLatin1String(kWindowWasMaximizedKey);
    const std::optional<QString> rawFlag = co_await store.readText(flagKey);
    try {
        std::array<std::optional<double>, 4> bounds;
        // Parses from the texts already read, which are kept so that the log line can show all
        // four bounds and not just the bad one.
        for (std::size_t i = 0; i < keys.size(); ++i)
            bounds[i] = parseBound(keys[i], raw[i]);
        // Parsed before the bounds are checked for gaps, so a malformed flag is logged even when a
        // bound is missing.
        const bool wasMaximized = parseFlag(flagKey, rawFlag);
        const auto [x, y, width, height] = bounds;
        // The negated comparison also rejects NaN, which "width <= 0" would let through. x and y
        // may be negative, as on a display left of the primary one. A missing bound or a width of
        // 0 gives none without a log line.
        if (!x || !y || !width || !height || !(*width > 0) || !(*height > 0))
            co_return std::nullopt;
        co_return SavedWindowPlacement{QRectF(*x, *y, *width, *height), wasMaximized};
    } catch (const StateError &error) {
        logDebug(QStringLiteral("WindowPlacement: failed to parse saved window bounds (x=%1, y=%2, width=%3, height=%4) - falling back "
                                "to computed placement. %5")
                     .arg(rawOrNull(raw[0]), rawOrNull(raw[1]), rawOrNull(raw[2]), rawOrNull(raw[3]), error.message()));
        co_return std::nullopt;
    }
}

// The bounds are taken by value, so the coroutine holds its own copy and the caller's rectangle
// may go away during the write. The store is a reference and must outlive the task.
Task<> saveWindowPlacement(PreferenceStore &store, QRectF bounds, bool maximized)
{
    // Built before the await: g++ 12 cannot hold a braced list in a coroutine's await expression.
    std::vector<std::pair<QString, PreferenceValue>> values;
    values.emplace_back(QLatin1String(kWindowBoundsXKey), bounds.left());
    values.emplace_back(QLatin1String(kWindowBoundsYKey), bounds.top());
    values.emplace_back(QLatin1String(kWindowBoundsWidthKey), bounds.width());
    values.emplace_back(QLatin1String(kWindowBoundsHeightKey), bounds.height());
    values.emplace_back(QLatin1String(kWindowWasMaximizedKey), maximized);
    co_await store.writeAll(std::move(values));
}
