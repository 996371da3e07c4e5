/*
 * Prints platform calls for test messages and drives a game from scripted keys while logging what
 * it presents. Both ways of reading a key take the script first, then the queued answer, and pass
 * through one counter that enforces the limit. Presenting a line entry or key wait is what refills
 * that queue, so a game has to present before it reads again.
 */
#include "tests/support/call_log_platform.h"

#include <algorithm>
#include <utility>

namespace ww {

void PrintTo(const PlatformCall& call, std::ostream* out) {
    // Indexed by the enumerator's value, so the order must match PresentMoment.
    static constexpr const char* moments[] = {"lineEntry", "keyWait", "keyRead",
                                              "flash",     "pause",   "end"};
    switch (call.kind) {
        case PlatformCall::Kind::present:
            *out << "present " << moments[static_cast<int>(call.moment)];
            break;
        case PlatformCall::Kind::hold:
            *out << "hold " << call.duration.count() << " ms";
            break;
        case PlatformCall::Kind::discard:
            *out << "discard";
            break;
    }
    *out << " after " << call.keysTaken << " keys";
}

}  // namespace ww

namespace ww::testing {

std::vector<PlatformCall> callsFrom(const HeadlessPlatform& platform, std::size_t first) {
    // The start is clamped to the size: with 3 calls, an index of 5 gives an empty list.
    const std::vector<PlatformCall>& calls = platform.calls();
    return {calls.begin() + static_cast<std::ptrdiff_t>(std::min(first, calls.size())),
            calls.end()};
}

// The keys are copied into the base, not moved, because their size is read afterwards.
CallLogPlatform::CallLogPlatform(std::vector<Key> keys, std::vector<int> clock)
    : HeadlessPlatform(keys, std::move(clock)), keysScripted(keys.size()) {}

void CallLogPlatform::present(const ScreenView& view, PresentMoment moment) {
    HeadlessPlatform::present(view, moment);
    if (moment == PresentMoment::flash) {
        ++flashes;
        return;
    }
    // Runs before the answers are queued below, so a hook that calls answerWith still changes the
    // answer to this moment.
    if (onPresent)
        onPresent(view, moment);
    const bool frameMoment = moment == PresentMoment::lineEntry ||
                             moment == PresentMoment::keyWait || moment == PresentMoment::end;
    if (frameMoment)
        frames.push_back(Frame::of(view, moment));
    if (moment == PresentMoment::lineEntry)
        lineEntryPlayers.push_back(announcedPlayer_);
    if (moment == PresentMoment::keyWait)
        keyWaitPlayers.push_back(announcedKeyWait_);
    // An answer is queued only when script and previous answer are both spent; unread keys carry
    // over to the next moment. With no scripted keys this holds from the first line entry.
    const bool keysUsedUp = keysTaken() == keysScripted && nextPending_ == pending_.size();
    if (keysUsedUp && (moment == PresentMoment::lineEntry || moment == PresentMoment::keyWait)) {
        pending_ = moment == PresentMoment::lineEntry ? lineAnswer_ : waitAnswer_;
        nextPending_ = 0;
    }
}

std::optional<Key> CallLogPlatform::pollKey() {
    if (const std::optional<Key> key = HeadlessPlatform::pollKey())
        return hand(*key);
    if (nextPending_ < pending_.size())
        return hand(pending_[nextPending_++]);
    return std::nullopt;
}

Key CallLogPlatform::waitKey() {
    if (const std::optional<Key> key = pollKey())
        return *key;
    return HeadlessPlatform::waitKey();  // ends the run: the keys are used up
}

void CallLogPlatform::answerWith(std::vector<Key> lineEntry, std::vector<Key> keyWait) {
    lineAnswer_ = std::move(lineEntry);
    waitAnswer_ = std::move(keyWait);
}

Key CallLogPlatform::hand(Key key) {
    // Counts before comparing: with a limit of 2, the third key throws and keysGiven stands at 3.
    if (++keysGiven > keyLimit_)
        throw TooManyKeys{};
    return key;
}

}  // namespace ww::testing
