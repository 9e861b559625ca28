// What Google Benchmark's own main does, for a benchmark program whose main
// does something of its own first.
#pragma once

#include <benchmark/benchmark.h>

namespace veltrakin::benchmarks {

inline int runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace veltrakin::benchmarks
