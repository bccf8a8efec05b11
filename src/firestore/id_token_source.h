#pragma once

#include "common/async/task.h"

#include <QString>
#include <optional>

// Where the Firestore client gets the signed-in user's ID token: the REST authentication
// service. Neither call fails: none means no token can be had now (signed out, offline).
class IdTokenSource {
public:
    virtual ~IdTokenSource() = default;

    // The current ID token, renewed first when it is about to expire.
    virtual Task<std::optional<QString>> getIdToken() = 0;
    // A new ID token even when the held one has not expired, because the server refused it.
    // Callers that ask at the same time share one refresh.
    virtual Task<std::optional<QString>> refreshIdToken() = 0;
};
