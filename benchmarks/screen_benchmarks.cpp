// The runtime's heaviest work: a screen full of text and a flood fill of the whole picture.

#include <benchmark/benchmark.h>

#include <string>

#include "backends/headless/headless_platform.h"
#include "runtime/screen_internal.h"

namespace ww {
namespace {

void printFullScreenOfText(benchmark::State& run) {
    HeadlessPlatform platform({}, {});
    attachPlatform(platform);
    setGraphicsMode();
    const std::string line = "WARENWETTE: Carport, Armbrust, Segel 1234";
    for (auto _ : run) {
        for (int row = 1; row <= 25; ++row) {
            locate(row, 1);
            printText(line.substr(0, 40), false);
        }
        benchmark::DoNotOptimize(screenState().picture.data());
    }
    run.SetItemsProcessed(run.iterations() * 1000);  // characters
    closeScreen();
}
BENCHMARK(printFullScreenOfText);

void floodFillWholePicture(benchmark::State& run) {
    HeadlessPlatform platform({}, {});
    attachPlatform(platform);
    setGraphicsMode();
    int paint = 1;
    for (auto _ : run) {
        // Every pixel has the other colour, so each fill covers all 64000 of them.
        paint = paint == 1 ? 2 : 1;
        floodFill(160, 100, paint, paint);
        benchmark::DoNotOptimize(screenState().picture.data());
    }
    run.SetItemsProcessed(run.iterations() * 320 * 200);  // pixels
    closeScreen();
}
BENCHMARK(floodFillWholePicture);

}  // namespace
}  // namespace ww
