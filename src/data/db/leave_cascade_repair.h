#pragma once

class DbSession;

// Takes back the tombstones that a band's deletion cascaded onto its songs, setlists and
// notes in libraries of version 11 or older, unless the cloud had agreed to them.
void repairLeaveCascadeTombstones(DbSession &session);
