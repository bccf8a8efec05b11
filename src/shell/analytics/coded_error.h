#pragma once

#include <QString>

// An error of a cloud back end or a platform service that carries a code; crash reports
// show the code next to the type name, never the message.
class CodedError {
public:
    virtual ~CodedError() = default;
    virtual QString errorCode() const = 0;
};
