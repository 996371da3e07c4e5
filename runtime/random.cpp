// The game's pseudo-random generator, its clock seed and the conversions to whole numbers.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/platform.h"
#include "runtime/screen.h"
#include "runtime/screen_internal.h"

namespace ww {
namespace {

// The bits of a value as another type of the same size (std::bit_cast, which Emscripten's
// standard library lacks).
template <typename To, typename From>
To bitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

constexpr std::uint32_t seedMask = 0xFFFFFF;
constexpr std::uint32_t multiplier = 0xFD43FD;
constexpr std::uint32_t increment = 0xC39EC3;
constexpr double seedRange = 16777216.0;

// The generator's state when a run starts.
constexpr std::uint32_t startSeed = 0x050000;

std::uint32_t theSeed = 0;  // restartRandom sets it as each run begins

// The single nearest to centiseconds / 100, from the exact quotient (ties to the even single).
float hundredthsToSingle(int centiseconds) {
    const float estimate = static_cast<float>(centiseconds / 100.0);
    float best = estimate;
    // Products of a single and 100 are exact in double, so the distances compare exactly.
    auto distance = [centiseconds](float candidate) {
        return std::fabs(static_cast<double>(candidate) * 100.0 - centiseconds);
    };
    for (float candidate : {std::nextafter(estimate, -1.0f), std::nextafter(estimate, 1e30f)}) {
        const double gap = distance(candidate);
        const double bestGap = distance(best);
        const bool evenWins = gap == bestGap && (bitCast<std::uint32_t>(candidate) & 1) == 0;
        if (gap < bestGap || evenWins)
            best = candidate;
    }
    return best;
}

}  // namespace

Single nextRandom() {
    theSeed = (theSeed * multiplier + increment) & seedMask;
    return static_cast<Single>(theSeed / seedRange);
}

void seedRandom(double value) {
    const auto bits = bitCast<std::uint64_t>(value);
    const auto word2 = static_cast<std::uint32_t>((bits >> 32) & 0xFFFF);
    const auto word3 = static_cast<std::uint32_t>((bits >> 48) & 0xFFFF);
    theSeed = (theSeed & 0xFF) | ((word2 ^ word3) << 8);
}

Single secondsSinceMidnight() {
    return hundredthsToSingle(detail::platform().centisecondsSinceMidnight());
}

double floorToInt(double x) {
    return std::floor(x);
}

Integer16 roundToInt(double x) {
    const double rounded = std::nearbyint(x);  // the default rounding mode: ties to even
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        stopWithError(detail::overflowMessage);
    return static_cast<Integer16>(rounded);
}

std::uint32_t randomSeed() {
    return theSeed;
}

void setRandomSeed(std::uint32_t seed) {
    theSeed = seed & seedMask;
}

void detail::restartRandom() {
    theSeed = startSeed;
}

}  // namespace ww
