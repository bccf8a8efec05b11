#pragma once

#include <QString>
#include <stdexcept>

// Stored or received data that does not have the expected shape; it is never repaired.
class DecodeError : public std::runtime_error {
public:
    explicit DecodeError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};
