#pragma once

#include "common/json.h"
#include "firestore/field_value.h"

// The sync layer keeps document fields as JSON field maps; these convert them to and from the
// codec's field values. Integer and real keep their types both ways.

// Fails with ArgumentError ("value: not a Firestore-encodable field value") for a value that has
// no Firestore form: binary JSON, or an unsigned number beyond 64-bit signed range.
FieldValue fieldValueFromJson(const Json &value);
// The fields of a JSON object, in its key order; anything else fails with ArgumentError.
FieldMap fieldMapFromJson(const Json &object);

// A timestamp or bytes value has no place in a synced field map: it comes through as a binary
// JSON value, which every field map refuses to read, so that the document is reported as
// malformed instead of reading as a cleared field.
Json jsonFromFieldValue(const FieldValue &value);
Json jsonFromFieldMap(const FieldMap &map);
