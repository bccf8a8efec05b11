/*
 * Carries values between C++ and SQLite as one of five kinds, with implicit constructors so that
 * argument lists can mix plain C++ values.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <optional>
#include <variant>
#include <vector>

// One value bound to a statement or read from a result: NULL, integer, real, text or blob.
class SqlValue {
public:
    using Variant = std::variant<std::nullptr_t, qint64, double, QString, QByteArray>;

    SqlValue() : m_value(nullptr) {}
    SqlValue(std::nullptr_t) : m_value(nullptr) {}
    SqlValue(int value) : m_value(qint64(value)) {}
    SqlValue(qint64 value) : m_value(value) {}
    SqlValue(bool value) : m_value(qint64(value ? 1 : 0)) {}
    SqlValue(double value) : m_value(value) {}
    SqlValue(QString value) : m_value(std::move(value)) {}
    // Without this overload a string literal would convert to bool and be stored as 1.
    SqlValue(const char *value) : m_value(QString::fromUtf8(value)) {}
    SqlValue(QByteArray value) : m_value(std::move(value)) {}
    template<typename T>
    SqlValue(const std::optional<T> &value) : SqlValue(value ? SqlValue(*value) : SqlValue())
    {
    }

    const Variant &variant() const { return m_value; }
    bool isNull() const { return std::holds_alternative<std::nullptr_t>(m_value); }

    // The kind counts as well as the value: SqlValue(1) equals SqlValue(true), but not
    // SqlValue(1.0).
    friend bool operator==(const SqlValue &, const SqlValue &) = default;

private:
    Variant m_value;
};

using SqlArgs = std::vector<SqlValue>;
