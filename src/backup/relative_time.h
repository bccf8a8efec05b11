#pragma once

#include <QDateTime>
#include <QString>

// How long ago a backup was made: "just now", "5m ago", "3h ago", "12d ago", or from 30 days
// on, and for a time in the future, its date as stored ("2026-12-15"; UTC for the index's times).
QString formatRelativeTime(const QDateTime &time, const QDateTime &now);
