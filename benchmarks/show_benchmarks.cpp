// What the show's server does for each phone at each new picture: the update from the picture
// the phone has, for a typed character, a screen of text that scrolls, and a wheel flash (many
// cells changed and no scroll, the most a search for one costs).

#include <benchmark/benchmark.h>

#include <string>

#include "backends/headless/headless_platform.h"
#include "benchmarks/wheel_flash.h"
#include "runtime/screen_internal.h"
#include "show/picture_update.h"

namespace ww {
namespace {

using Change = PictureChange;

// The picture before and after what the game draws in between.
template <typename Draw>
Change change(Draw draw) {
    HeadlessPlatform platform({}, {});
    attachPlatform(platform);
    setGraphicsMode();
    Change pictures;
    draw(pictures);
    closeScreen();
    return pictures;
}

Change typedCharacter() {
    return change([](Change& pictures) {
        printText("Wie heisst Spieler 1? Ann", false);
        pictures.before = screenState().picture;
        printText("a", false);
        pictures.after = screenState().picture;
    });
}

Change scrolledText() {
    return change([](Change& pictures) {
        for (int row = 1; row <= 24; ++row)
            printText("WARENWETTE: Carport, Armbrust, Segel " + std::to_string(row), row < 24);
        pictures.before = screenState().picture;
        printText("", true);
        printText("A", false);
        pictures.after = screenState().picture;
    });
}

Change wheelFlash() {
    return wheelFlashPictures();
}

void showUpdate(benchmark::State& run, Change (*make)()) {
    const Change pictures = make();
    std::size_t bytes = 0;
    for (auto _ : run) {
        bytes = show::pictureUpdate(&pictures.before, pictures.after).size();
        benchmark::DoNotOptimize(bytes);
    }
    run.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(showUpdate, typedCharacter, typedCharacter);
BENCHMARK_CAPTURE(showUpdate, scrolledText, scrolledText);
BENCHMARK_CAPTURE(showUpdate, wheelFlash, wheelFlash);

}  // namespace
}  // namespace ww
