/*
 * Plays the draws of a round and of the wheel by advancing the one generator the layer holds, so
 * the order and number of draws decide the results. modelRound seeds it from clockReading, draws
 * the prize and then the guesses, and leaves the winner to closestWithoutOverbid. modelWheel does
 * not seed but goes on from where the generator stands, so whatever was drawn before it changes
 * its scores.
 */
#include "tests/game/draw_model.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "screen/headless/headless_platform.h"

namespace ww::testing {

namespace {

int draw(double range) {
    return static_cast<int>(std::floor(nextRandom() * range));
}

// A guess equal to the price is not over it: at price 500, a single guess of 500 makes this false.
bool allOver(const Guesses& guesses, int price) {
    for (Single guess : guesses) {
        if (!(guess > static_cast<Single>(price)))
            return false;
    }
    return true;
}

}  // namespace

// The layer reads its clock through a platform; this one stays alive while it is attached.
Single clockReading(int centiseconds) {
    static std::unique_ptr<HeadlessPlatform> clock;
    auto next =
        std::make_unique<HeadlessPlatform>(std::vector<Key>{}, std::vector<int>{centiseconds});
    const std::uint32_t seed = randomSeed();  // attaching starts a run, with the start seed
    attachPlatform(*next);
    setRandomSeed(seed);
    // The previous platform is destroyed only here, once the new one is attached in its place.
    clock = std::move(next);
    return secondsSinceMidnight();
}

const GameState& catalogue() {
    static const std::unique_ptr<GameState> filled = [] {
        auto state = std::make_unique<GameState>();
        fillPrizeCatalogue(*state);
        return state;
    }();
    return *filled;
}

int closestWithoutOverbid(const Guesses& guesses, int price) {
    int winner = 0;
    double closest = 0;
    bool shared = false;
    for (int podium = 1; podium <= podiumCount; ++podium) {
        const double distance = price - static_cast<double>(guesses[podium - 1]);
        if (distance < 0)
            continue;
        if (winner == 0 || distance < closest) {
            winner = podium;
            closest = distance;
            // A closer guess ends an earlier tie: at price 500, guesses 450, 450, 480 give podium
            // 3; without the 480 the result is 0.
            shared = false;
        } else if (distance == closest) {
            shared = true;
        }
    }
    return shared ? 0 : winner;
}

RoundPlay modelRound(int centiseconds, const Seats& seats) {
    RoundPlay round;
    round.clock = centiseconds;
    seedRandom(static_cast<double>(clockReading(centiseconds)));
    round.prize = draw(45) + 1;
    round.price = catalogue().prizePrice[round.prize];
    do {
        const std::size_t attempt = round.attempts.size();
        Guesses guesses{};
        for (int podium = 1; podium <= podiumCount; ++podium) {
            const Seat& seat = seats[podium - 1];
            // Only computer seats draw, so a human seat shifts every later draw; it needs at least
            // one typed guess.
            guesses[podium - 1] =
                seat.human ? std::stof(seat.typed[std::min(attempt, seat.typed.size() - 1)])
                           : static_cast<Single>(draw(10000));
        }
        round.attempts.push_back(guesses);
    } while (allOver(round.last(), round.price));
    round.winner = closestWithoutOverbid(round.last(), round.price);
    return round;
}

std::array<int, wheelSlotCount> modelWheel() {
    std::array<int, wheelSlotCount> scores{};
    for (int& score : scores) {
        for (int colourDraw = 0; colourDraw < 20 * sectorCount; ++colourDraw) {
            // A drawn 0 is drawn again, so the number of draws before a score varies.
            while (draw(16) == 0) {
            }
        }
        score = draw(100);
    }
    return scores;
}

}  // namespace ww::testing
