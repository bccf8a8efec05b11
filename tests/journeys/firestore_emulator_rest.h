#pragma once

#include "common/json.h"
#include "support/emulators.h"

#include <QByteArray>
#include <QString>

// The Firestore emulator's REST view of one project, as its owner ("Bearer owner", past every
// rule): what the system's own service writes there, and what a journey reads back. Each call
// waits for its answer without running the event loop.
class FirestoreEmulatorRest {
public:
    struct Answer {
        int status = 0;
        Json body;
    };

    FirestoreEmulatorRest(EmulatorAddress address, QString projectId);

    // The document at a path under the database's documents ("bands/b1/members/u1").
    Answer get(const QString &documentPath) const;
    // The documents of a collection, each with its "name" and "fields".
    Json list(const QString &collectionPath) const;
    // Writes the document whole.
    Answer put(const QString &documentPath, const Json &fields) const;
    Answer remove(const QString &documentPath) const;

    const QString &projectId() const { return m_projectId; }

private:
    Answer call(const QByteArray &method, const QString &documentPath, const QByteArray &body) const;

    EmulatorAddress m_address;
    QString m_projectId;
};

// A Firestore REST value of a text, a list of texts, a time (UTC milliseconds).
Json restText(const QString &text);
Json restTexts(const QStringList &texts);
Json restTime(qint64 utcMillis);
// The text of a document's field; empty when it holds none.
QString restFieldText(const Json &document, const char *field);
