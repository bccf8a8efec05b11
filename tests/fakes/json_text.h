#pragma once

#include "common/json.h"

// The string member of a JSON request body, or an empty text when it is missing or not a string.
inline QString jsonText(const Json &body, const char *member)
{
    const auto it = body.find(member);
    return it != body.end() && it->is_string() ? fromStdString(it->get<std::string>()) : QString();
}
