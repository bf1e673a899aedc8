// The main() of a benchmark that needs Qt's widgets: an application on the offscreen platform
// (unless QT_QPA_PLATFORM names another), then the benchmarks of the file. Use OBRESTI_QT_BENCHMARK_MAIN() in place of BENCHMARK_MAIN().
#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

#define OBRESTI_QT_BENCHMARK_MAIN()                  \
    int main(int argc, char** argv) {                \
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
        QApplication app(argc, argv);                \
        benchmark::Initialize(&argc, argv);          \
        benchmark::RunSpecifiedBenchmarks();         \
        benchmark::Shutdown();                       \
        return 0;                                    \
    }
