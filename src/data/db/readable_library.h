#pragma once

class DbSession;

// Reads the schema and the first and the last entry of every library table the file holds and
// of each index over one, so that a damaged header, schema, root or end of a table fails the
// open before anything is written. It costs a few pages per table, whatever the library's size;
// damage deeper inside a table shows only when a read reaches it. Throws SqliteError naming
// what could not be read.
void requireReadableLibrary(DbSession &session);
