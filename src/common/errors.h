#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

// A failure the user must see: it carries its ready user text.
class UserFacingException : public std::exception {
public:
    explicit UserFacingException(QString userMessage);
    const QString &userMessage() const noexcept { return m_userMessage; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_userMessage;
    QByteArray m_utf8;
};

// A broken invariant, with a descriptive text for logs.
class StateError : public std::logic_error {
public:
    explicit StateError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// A bad argument passed by a caller.
class ArgumentError : public std::invalid_argument {
public:
    explicit ArgumentError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Text that does not read in its expected format (a number, for instance).
class FormatError : public std::invalid_argument {
public:
    explicit FormatError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// An awaited operation ran past its time limit.
class TimeoutError : public std::runtime_error {
public:
    explicit TimeoutError(const QString &operation);
    QString message() const { return QString::fromUtf8(what()); }
};

// The text of any caught exception: a user-facing one gives its ready user text, others their
// message; for logs and for the start-up failure screen.
QString describeException(const std::exception_ptr &error);
