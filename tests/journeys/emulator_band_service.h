#pragma once

#include "fakes/fake_email_code_service.h"
#include "fakes/fake_join_service.h"
#include "journeys/firestore_emulator_rest.h"

// The system's own service (e-mail codes, joins) beside Google's emulators: the project's fakes
// of both on one address, minting custom tokens the Auth emulator takes, reading the accounts of
// its ID tokens, and writing each band's member documents into the Firestore emulator as its
// owner, where the real service writes them.
class EmulatorBandService {
public:
    explicit EmulatorBandService(const FirestoreEmulatorRest &firestore);

    QUrl base() const { return join.base(); }

    FakeJoinService join;
    FakeEmailCodeService emailCodes;

private:
    const FirestoreEmulatorRest &m_firestore;
};
