// The picture in pixels: the bytes of the wheel's first picture and of one flash, in sixel and
// for kitty, at the scale of a 100 x 40 xterm (3 x 3) and at the largest the game draws
// (10 x 12, 3200 x 2400 screen pixels).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "backends/terminal/terminal_pixels.h"
#include "benchmarks/wheel_flash.h"
#include "runtime/screen_internal.h"

namespace ww {
namespace {

using terminal::PixelProtocol;

terminal::PixelPlacement placement(bool largest) {
    return largest ? *terminal::placePicture(161, 400, {8, 15})
                   : *terminal::placePicture(40, 100, {10, 20});
}

void pixelsFirstPicture(benchmark::State& run, PixelProtocol protocol, bool largest) {
    const PictureChange pictures = wheelFlashPictures();
    const terminal::PixelPlacement where = placement(largest);
    std::size_t bytes = 0;
    for (auto _ : run) {
        terminal::PixelScreen screen(protocol);
        bytes = screen.update(pictures.before, where).size();
        benchmark::DoNotOptimize(bytes);
    }
    run.counters["bytes"] = static_cast<double>(bytes);
}

void pixelsFlash(benchmark::State& run, PixelProtocol protocol, bool largest) {
    const PictureChange pictures = wheelFlashPictures();
    const terminal::PixelPlacement where = placement(largest);
    terminal::PixelScreen screen(protocol);
    std::size_t bytes = 0;
    for (auto _ : run) {
        run.PauseTiming();
        screen.forget();
        screen.update(pictures.before, where);
        run.ResumeTiming();
        bytes = screen.update(pictures.after, where).size();
        benchmark::DoNotOptimize(bytes);
    }
    run.counters["bytes"] = static_cast<double>(bytes);
}

// The costliest picture there can be: a random colour at every pixel, at the largest scale.
void pixelsWorstPicture(benchmark::State& run, PixelProtocol protocol) {
    Picture picture{};
    std::mt19937 random(7);
    for (std::uint8_t& pixel : picture)
        pixel = static_cast<std::uint8_t>(random() % colourCount);
    const terminal::PixelPlacement where = placement(true);
    std::size_t bytes = 0;
    for (auto _ : run) {
        terminal::PixelScreen screen(protocol);
        bytes = screen.update(picture, where).size();
        benchmark::DoNotOptimize(bytes);
    }
    run.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK_CAPTURE(pixelsFirstPicture, sixel3x3, PixelProtocol::sixel, false);
BENCHMARK_CAPTURE(pixelsFirstPicture, kitty3x3, PixelProtocol::kitty, false);
BENCHMARK_CAPTURE(pixelsFirstPicture, sixel10x12, PixelProtocol::sixel, true);
BENCHMARK_CAPTURE(pixelsFirstPicture, kitty10x12, PixelProtocol::kitty, true);
BENCHMARK_CAPTURE(pixelsFlash, sixel3x3, PixelProtocol::sixel, false);
BENCHMARK_CAPTURE(pixelsFlash, kitty3x3, PixelProtocol::kitty, false);
BENCHMARK_CAPTURE(pixelsFlash, sixel10x12, PixelProtocol::sixel, true);
BENCHMARK_CAPTURE(pixelsFlash, kitty10x12, PixelProtocol::kitty, true);
BENCHMARK_CAPTURE(pixelsWorstPicture, sixel10x12, PixelProtocol::sixel)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ww
