// The game's heaviest moments: the fills of its pictures, one flash of the wheel, one whole spin,
// and a whole game.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "benchmarks/wheel_flash.h"
#include "game/game_state.h"
#include "game/wheel.h"
#include "recording/script.h"
#include "runtime/screen_internal.h"
#include "tools/replay/replay.h"

namespace ww {
namespace {

void wheelFlash(benchmark::State& run) {
    const DrawnWheel wheel;
    int colour = 1;
    for (auto _ : run) {
        flashSectors(colour);
        benchmark::DoNotOptimize(screenState().picture.data());
    }
}
BENCHMARK(wheelFlash);

// Every fill of a game's pictures once: the stage (its background and four podiums) and the
// wheel (its background and eight sectors), with the lines and texts drawn between them.
void stageAndWheelFills(benchmark::State& run) {
    HeadlessPlatform platform({}, {});
    attachPlatform(platform);
    setGraphicsMode();
    GameState state;
    int colour = 1;
    for (auto _ : run) {
        drawStage(state);
        drawWheel(state);
        flashSectors(colour);
        benchmark::DoNotOptimize(screenState().picture.data());
    }
    closeScreen();
}
BENCHMARK(stageAndWheelFills);

// One spin: the wait for "j", twenty flashes with their busy pauses, and the score.
void wheelSpin(benchmark::State& run) {
    HeadlessPlatform platform(std::vector<Key>(1000000, characterKey('j')), {});
    attachPlatform(platform);
    setGraphicsMode();
    GameState state;
    drawWheel(state);
    seatWheelContestants(state);
    for (auto _ : run) {
        state.loopCounter = 1;
        locate(20, 1);
        spinWheel(state);
    }
    closeScreen();
}
BENCHMARK(wheelSpin);

std::string exampleScript() {
    std::ifstream file(WARENWETTE_SOURCE_DIR "/examples/whole-game.txt", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
const std::vector<int> exampleClock{4320000, 4326000, 5000025};

// examples/whole-game.txt: registration, three rounds, the wheel and the finale.
void wholeGame(benchmark::State& run) {
    std::vector<Key> keys;
    ScriptError error;
    if (!parseScript(exampleScript(), keys, error)) {
        run.SkipWithError("examples/whole-game.txt cannot be read");
        return;
    }
    for (auto _ : run) {
        HeadlessPlatform platform(keys, exampleClock);
        if (runProgram(platform) != 0) {
            run.SkipWithError("the example game did not end");
            return;
        }
    }
}
BENCHMARK(wholeGame)->Unit(benchmark::kMillisecond);

// The same game through warenwette-replay, writing its frames as text and PNG files.
void wholeGameReplayedWithFrames(benchmark::State& run) {
    const std::filesystem::path frames =
        std::filesystem::temp_directory_path() / "warenwette-benchmark-frames";
    const std::string script = exampleScript();
    for (auto _ : run) {
        std::filesystem::remove_all(frames);
        std::istringstream input(script);
        std::ostringstream output, errors;
        if (runReplay({"--clock", "43200,43260,50000.25", "--frames", frames.string(), "-"}, input,
                      output, errors) != 0) {
            run.SkipWithError("the example game did not end");
            break;
        }
    }
    std::filesystem::remove_all(frames);
}
BENCHMARK(wholeGameReplayedWithFrames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ww
