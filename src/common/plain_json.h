#pragma once

#include "common/json.h"

#include <optional>
#include <string>
#include <string_view>

// The value of JSON text exactly as Json::parse gives it, read in one quick pass: Json::parse
// handles every character of a string several times, which for a stored chart of a few
// kilobytes costs tens of microseconds. None when the text holds what this reader leaves to
// Json::parse (\u escapes, a byte order mark, nesting deeper than 64 levels) or is no JSON at
// all: the caller then parses it with Json::parse, which gives the value or the error.
std::optional<Json> parsePlainJson(std::string_view utf8);

// The text Json::dump gives, written in one quick pass: Json::dump handles every byte of a string
// through its UTF-8 decoder, which for a stored chart costs a hundred thousand instructions.
// What this writer leaves to Json::dump (floating-point numbers, binary data, text that is not
// UTF-8) goes to it, with its results and errors.
std::string dumpJson(const Json &value);
