// Benchmark entry for programs that need no application object.

#include "run_benchmarks.h"

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
