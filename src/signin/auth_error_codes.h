#pragma once

#include <QString>

// The portable sign-in code of an identity service error code ("FEDERATED_USER_ID_ALREADY_LINKED"
// reads "credential-already-in-use"); a code the table does not know is lower-cased with "_" as "-",
// and a code that is portable already stays as it is.
QString portableAuthCode(const QString &serviceCode);
