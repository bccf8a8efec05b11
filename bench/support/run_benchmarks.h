#pragma once

// Runs the benchmarks the command line names and answers the exit code. A path that logs a
// failure (a line holding " failed (" or "failed:", the log's forms of an error) measures
// something other than what the application does: the runs during which such a line was logged
// are reported as errors with the first line, and the program exits with 1.
int runBenchmarks(int argc, char **argv);
