#include "tests/game/game_driver.h"

#include <utility>

namespace ww::testing {

std::vector<Key> typed(std::string_view text) {
    constexpr std::uint8_t enter = 13;
    std::vector<Key> keys;
    for (char byte : text) {
        keys.push_back(characterKey(byte == '\n' ? enter : static_cast<std::uint8_t>(byte)));
    }
    return keys;
}

std::string Frame::row(int row) const {
    return at(row, 1, textColumns);
}

std::string Frame::trimmedRow(int row) const {
    std::string line = this->row(row);
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

std::string Frame::at(int row, int column, std::size_t length) const {
    std::string bytes;
    for (int c = column; c < column + static_cast<int>(length) && c <= textColumns; ++c) {
        const std::uint8_t code = text[cellIndex(row, c)];
        bytes += code == noText ? ' ' : static_cast<char>(code);
    }
    return bytes;
}

bool Frame::textIsEmpty() const {
    for (std::uint8_t code : text) {
        if (code != noText)
            return false;
    }
    return true;
}

Frame currentFrame() {
    return Frame{FrameKind::end, screenState().text, screenState().picture};
}

RecordingPlatform::RecordingPlatform(std::vector<Key> keys, std::vector<int> clock)
    : HeadlessPlatform(keys, std::move(clock),
                       [this](const ScreenView& view, FrameKind kind) {
                           frames.push_back(Frame{kind, view.text, view.picture});
                       }),
      keysGiven(keys.size()) {}

void RecordingPlatform::show(const ScreenView& view, ShowMoment moment) {
    if (moment == ShowMoment::flash)
        ++flashes;
    HeadlessPlatform::show(view, moment);
}

PlayedGame playGame(std::vector<Key> keys, std::vector<int> clock) {
    RecordingPlatform platform(std::move(keys), std::move(clock));
    PlayedGame game;
    game.exitStatus = runProgram(platform);
    game.frames = std::move(platform.frames);
    game.keysGiven = platform.keysGiven;
    game.keysTaken = platform.keysTaken();
    return game;
}

PhaseRun::PhaseRun(std::vector<Key> keys, std::vector<int> clock)
    : platform(std::move(keys), std::move(clock)) {
    attachPlatform(platform);
    setGraphicsMode();
}

PhaseRun::~PhaseRun() {
    closeScreen();
}

std::string numberText(long value) {
    return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
}

}  // namespace ww::testing
