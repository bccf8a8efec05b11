#pragma once

// Keeps memory the process freed for its next allocations instead of handing it back to the
// system. Watched song lists rebuild tens of megabytes of chart text on every emission, and
// pages taken fresh from the system cost several times more than reused ones; that holds for
// the database worker's own heaps as much as for the main one. Call it once, before the first
// large allocation.
void keepFreedMemoryForReuse();
