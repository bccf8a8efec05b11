#pragma once

#include <QtGlobal>

// Counts the steps by which a process changes its files, and kills the process (SIGKILL, as a
// power cut or the OOM killer would) just before the step it was armed for. Steps are of two
// kinds, counted apart: the writes, truncations, syncs and deletions that SQLite makes (of the
// library, its journal, an attached snapshot), and the renames and links by which any file
// takes its name (a file saved whole, a restored file moved in). Counting steps instead of time
// makes a seed stop an operation at the same point under any load.

enum class StepKind { sqliteWrite, fileNamed };

struct KillPoint {
    StepKind kind = StepKind::sqliteWrite;
    // 1 is the first step of the kind; 0 never kills.
    qint64 step = 0;
};

struct StepCounts {
    qint64 sqliteWrites = 0;
    qint64 filesNamed = 0;
};

// Counts from now on and kills at the point. Installs the counting SQLite file system as the
// default: call before the library opens.
void armKillSwitch(KillPoint point);

// The steps counted since the switch was armed.
StepCounts killSwitchSteps();
