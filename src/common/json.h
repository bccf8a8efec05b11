#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <string>

// JSON keeps key order and tells 2 from 2.0.
using Json = nlohmann::ordered_json;

inline std::string toStdString(const QString &text)
{
    return text.toStdString();
}

inline QString fromStdString(const std::string &text)
{
    return QString::fromStdString(text);
}

// Compact JSON text (no spaces), as stored in the library: what Json::dump gives (plain_json.cpp).
QString compactJson(const Json &value);

// Parses JSON text; throws nlohmann::json::parse_error on malformed text.
inline Json parseJson(const QString &text)
{
    return Json::parse(toStdString(text));
}
