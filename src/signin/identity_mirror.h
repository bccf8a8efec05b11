#pragma once

#include "common/observable/stream.h"

class AuthService;
class LocalIdentity;
class Repositories;

// Mirrors each auth event into the process-wide identity: the guest flag, then the uid (each
// announced only when it changed), then marks the first auth state known. A first sign-in after
// a time signed out rewrites the attribution of writes made meanwhile ("local-user") to the
// user. A sign-out only clears the mirror; it never rewrites data. Start-up keeps the answer for
// the run.
StreamSubscription syncIdentityToAuth(AuthService &auth, LocalIdentity &identity, Repositories &repositories);
