/*
 * Feeds a game scripted keys, then queued answers, and keeps a frame at each line entry, key wait
 * and end. Showing a line entry or key wait queues the next answer, which the key reads then drain
 * one by one.
 */
#include "tests/support/recording_platform.h"

#include <utility>

namespace ww::testing {

RecordingPlatform::RecordingPlatform(std::vector<Key> keys, std::vector<int> clock)
    : HeadlessPlatform(keys, std::move(clock)), keysScripted(keys.size()) {}

void RecordingPlatform::show(const ScreenView& view, ShowMoment moment) {
    // Flashes are only counted; they reach neither the hook nor the frames and queue no answer.
    if (moment == ShowMoment::flash) {
        ++flashes;
        return;
    }
    if (onShow)
        onShow(view, moment);
    const bool frameMoment = moment == ShowMoment::lineEntry || moment == ShowMoment::keyWait ||
                             moment == ShowMoment::end;
    if (frameMoment)
        frames.push_back(Frame::of(view, moment));
    if (moment == ShowMoment::lineEntry)
        lineEntryPlayers.push_back(announcedPlayer_);
    const bool keysUsedUp = keysTaken() == keysScripted && nextPending_ == pending_.size();
    if (keysUsedUp && (moment == ShowMoment::lineEntry || moment == ShowMoment::keyWait)) {
        // The answer is copied, so the same keys serve every later moment of that kind.
        pending_ = moment == ShowMoment::lineEntry ? lineAnswer_ : waitAnswer_;
        nextPending_ = 0;
    }
}

std::optional<Key> RecordingPlatform::pollKey() {
    if (const std::optional<Key> key = HeadlessPlatform::pollKey())
        return hand(*key);
    if (nextPending_ < pending_.size())
        return hand(pending_[nextPending_++]);
    return std::nullopt;
}

Key RecordingPlatform::waitKey() {
    // Goes through pollKey so that a key is counted against the limit once, whichever way it is
    // read.
    if (const std::optional<Key> key = pollKey())
        return *key;
    return HeadlessPlatform::waitKey();  // ends the run: the keys are used up
}

void RecordingPlatform::answerWith(std::vector<Key> lineEntry, std::vector<Key> keyWait) {
    lineAnswer_ = std::move(lineEntry);
    waitAnswer_ = std::move(keyWait);
}

Key RecordingPlatform::hand(Key key) {
    if (++keysGiven > keyLimit_)
        throw TooManyKeys{};
    return key;
}

}  // namespace ww::testing
