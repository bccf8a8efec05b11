#pragma once

#include "common/json.h"
#include "sync/sync_fields.h"

#include <QString>
#include <QStringList>
#include <optional>

// The outcome of the three-way merge of a local row with a cloud document.
struct MergeResult {
    Json merged;
    // The merged fields differ from the document in some field of the list (bookkeeping
    // included): the row stays pending and is pushed.
    bool needsPush = false;
    // Fields whose local value was discarded for the remote one where that may lose work.
    QStringList lost;
    // Fields both sides changed since the base where the newer local value replaced the remote
    // one: the remote value is what may be lost there.
    QStringList replaced;
};

// Merges field by field: a field changed on one side since the base takes that side's value; a
// field changed on both sides, or any differing field without a base, goes to the newer side and
// the value it discards is reported (lost or replaced).
// "updatedAt" comes from the newer side; "updatedBy" and "chartUpdatedAt" from the side credited
// with the result (with attribution fields: the side that alone won work, else the remote; without:
// the side that alone won fields, else the newer). Pure; throws DecodeError when an "updatedAt"
// (of either side or the base) is present but no number, or a work test cannot read its values.
MergeResult mergeFields(const QStringList &attributionFields, const std::optional<Json> &base, const Json &local, const Json &remote,
                        const QStringList &fieldList, const WorkChanged &workChanged = {});

// The later "updatedAt" is newer; equal times go to the later-sorting "updatedBy", then to the
// later-sorting canonical text (ordinal UTF-16 comparison), so both devices pick the same side.
bool localIsNewer(const Json &local, const Json &remote, const QStringList &fieldList);

// name=value pieces in list order joined by "|". Values: null or absent "null", booleans, integers
// in decimal, a real with an integral value as that integer, any other real in its shortest
// round-trip form, text unchanged, lists "[a, b]", maps "{key: value, ...}" with keys sorted.
QString canonicalText(const Json &map, const QStringList &fieldList);
