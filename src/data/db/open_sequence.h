#pragma once

#include <QtGlobal>

class DbSession;

// Brings a freshly opened library to the current schema: once its tables read (see
// readable_library.h), as one transaction, the creation step or the upgrade ladder, the
// open-time stamps, then user_version. A failure rolls all of it back, so the file keeps
// its old version. A library written by a newer build runs no step and keeps its version.
void runOpenSequence(DbSession &session, qint64 nowUtcMillis);
