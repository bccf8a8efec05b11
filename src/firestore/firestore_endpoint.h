#pragma once

#include "settings/config/env_config.h"

struct CloudEndpoints;

#include <QString>

// Where the Firestore client connects, and as which project.
struct FirestoreEndpoint {
    QString host;
    int port = 443;
    // Plain text only for the local emulator (development) and the tests' fake server.
    bool plainText = false;
    QString projectId;

    // Firestore as the build's cloud endpoints place it: the local emulator at 127.0.0.1:8080 in
    // plain text when the environment uses emulators, else the service over TLS with the
    // system's roots.
    static FirestoreEndpoint forEnv(const EnvConfig &config);
    // Firestore where the given endpoints place it, for the project.
    static FirestoreEndpoint at(const CloudEndpoints &endpoints, const QString &projectId);
};
