#pragma once

#include <QString>
#include <functional>

// A random version-4 UUID in lower case without braces.
QString newUuid();

// Names a new row: newUuid, unless a test that replays a schedule gives ids of its own.
using RowIdSource = std::function<QString()>;
