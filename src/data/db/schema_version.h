#pragma once

// The library's schema version, kept in SQLite's user_version.
inline constexpr int currentSchemaVersion = 17;
