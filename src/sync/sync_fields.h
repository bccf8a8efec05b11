#pragma once

#include "common/json.h"

#include <QString>
#include <QStringList>
#include <functional>

// The synced field lists, in their fixed order (the order of the canonical text and of the
// merge), bookkeeping fields included: "updatedAt" (UTC milliseconds of the last write),
// "updatedBy" (its author) and, for songs, "chartUpdatedAt" (of the last chart change).
const QStringList &songSyncFields();
const QStringList &setlistSyncFields();
const QStringList &noteSyncFields();

// The song fields whose change is work and moves the credit to the writer; setlists and notes
// have none.
const QStringList &songWorkFields();

// Whether the difference between two values of a field is a change of work.
using WorkChanged = std::function<bool(const QString &field, const Json &a, const Json &b)>;

// The default work test: the values are not deeply equal.
bool deepWorkChanged(const QString &field, const Json &a, const Json &b);

// A field's value in a map; an absent key reads as null.
const Json &fieldValue(const Json &map, const std::string &field);

// "updatedAt", "updatedBy" and "chartUpdatedAt": never merged as ordinary fields.
bool isBookkeepingField(const QString &field);
