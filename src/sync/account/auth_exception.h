#pragma once

#include "common/errors.h"

#include <QString>

// A sign-in failure: the sentence shown to the user, and a technical detail shown under
// "Details" (it may equal the sentence).
class AuthException : public UserFacingException {
public:
    AuthException(QString message, QString detail) : UserFacingException(std::move(message)), m_detail(std::move(detail)) {}

    const QString &detail() const noexcept { return m_detail; }

private:
    QString m_detail;
};
