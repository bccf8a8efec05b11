#pragma once

// The home's first-run flow; it only moves forward.
enum class FirstRunPhase { deciding, seeding, warming, revealed };
