#pragma once

#include "common/json.h"
#include "support/emulators.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>

// The documents of one project of the Firestore emulator, read and written through its REST
// interface as the project's owner: another client of the band (a bandmate's, a buggy or hostile
// one, an administrator) that no rule stops. Each call is answered before it returns, and no
// event loop runs meanwhile, so no engine moves while the cloud is read or written.
class EmulatorDocuments {
public:
    // Told of a call the emulator answered with something that does not read.
    using Trace = std::function<void(const QString &)>;

    EmulatorDocuments(EmulatorAddress address, QString projectId, Trace trace = {});

    // The documents of the collection (such as "bands/b1/songs") by id, fields only.
    std::map<QString, Json> documents(const QString &collectionPath) const;
    // Writes the fields into the document (such as "bands/b1/songs/s1"), the others left as they
    // are; a missing document is made. Whether the emulator took it.
    bool write(const QString &documentPath, const Json &fields) const;
    bool remove(const QString &documentPath) const;
    // Forgets every document of the project, as an emulator that restarted empty.
    bool forgetEverything() const;

private:
    // The answer's JSON body, an empty object when it does not read; its HTTP status in `status`.
    Json request(const QByteArray &method, const QString &path, const QByteArray &body = {}, int *status = nullptr) const;
    QString documentsPath(const QString &path) const;

    EmulatorAddress m_address;
    QString m_projectId;
    Trace m_trace;
};
