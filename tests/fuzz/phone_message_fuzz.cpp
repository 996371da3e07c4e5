// Feeds arbitrary bytes to the reader of what a phone says to the show. The whole input is one
// message: whatever it accepts must be exactly the canonical text of what it read. Then the
// input, cut at newlines, is a conversation of several phones (the first byte of each line picks
// the phone and what the game waits for, the rest is the phone's message) with the seats and the
// turns, whose rules must hold after every message.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "backends/page_input/page_keys.h"
#include "platform/platform.h"
#include "show/phone_message.h"
#include "show/seats.h"
#include "tests/support/check.h"

namespace {

using namespace ww::show;
using ww::Key;
using ww::testing::check;

constexpr int phoneCount = 6;  // more phones than seats

bool isDecimal(std::string_view word) {
    return !word.empty() && word.size() <= 12 && (word.size() == 1 || word[0] != '0') &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The words of "keys ..." after the verb, each checked on its own against the result.
void checkKeys(std::string_view text, const TypedKeys& typed) {
    check(text.substr(0, 5) == "keys ");
    std::size_t next = 0;
    int refused = 0;
    for (std::string_view rest = text.substr(5);;) {
        const std::size_t blank = rest.find(' ');
        const std::string_view word = rest.substr(0, blank);
        check(isDecimal(word));
        const std::optional<Key> key = ww::pageKey(std::stoll(std::string(word)));
        if (key) {
            check(next < typed.keys.size() && typed.keys[next] == *key);
            ++next;
        } else {
            ++refused;
        }
        if (blank == std::string_view::npos)
            break;
        rest = rest.substr(blank + 1);
    }
    check(next == typed.keys.size() && refused == typed.refused);
    for (const Key key : typed.keys)
        check(key.code == 0 || key.scan == 0);
}

// What the reader accepted is the message, byte for byte, written the one way it may be.
void checkMessage(std::string_view text) {
    const std::optional<PhoneMessage> message = parsePhoneMessage(text);
    if (!message)
        return;
    check(text.size() <= messageLimit);
    if (const auto* hello = std::get_if<Hello>(&*message)) {
        check(!hello->token || isToken(*hello->token));
        check(text == (hello->token ? "hello " + *hello->token : std::string("hello")));
    } else if (const auto* request = std::get_if<SeatRequest>(&*message)) {
        check(request->seat >= watching && request->seat <= seatCount);
        check(text == "seat " + std::to_string(request->seat));
    } else if (const auto* takeOver = std::get_if<SeatTakeOver>(&*message)) {
        check(takeOver->seat >= 1 && takeOver->seat <= seatCount);
        check(text == "take " + std::to_string(takeOver->seat));
    } else if (const auto* typed = std::get_if<TypedKeys>(&*message)) {
        checkKeys(text, *typed);
    } else {
        check(text == "ping");
    }
}

struct Phone {
    std::string token;
    bool greeted = false;  // said hello
};

// Every seat is held by one token at most, and the free seats are those that no token holds.
void checkSeats(const Seats& seats, const std::vector<Phone>& phones) {
    const std::vector<int> free = seats.freeSeats();
    for (int seat = 1; seat <= seatCount; ++seat) {
        std::vector<std::string> holders;
        for (const Phone& phone : phones) {
            if (phone.greeted && seats.seatOf(phone.token) == seat)
                holders.push_back(phone.token);
        }
        std::sort(holders.begin(), holders.end());
        holders.erase(std::unique(holders.begin(), holders.end()), holders.end());
        check(holders.size() <= 1);
        check((std::find(free.begin(), free.end(), seat) != free.end()) == holders.empty());
    }
}

// A phone moves to watching, to its own seat or to a free one, and nowhere else.
void checkMove(Seats& seats, const std::string& token, int seat) {
    const int before = seats.seatOf(token);
    const std::vector<int> free = seats.freeSeats();
    const bool allowed = seat == watching || seat == before ||
                         std::find(free.begin(), free.end(), seat) != free.end();
    const bool moved = seats.move(token, seat);
    check(moved == allowed);
    check(seats.seatOf(token) == (moved ? seat : before));
}

// The keys that reach the game: only while the seat may type, never a stop, and the input ends
// with the key that ends it and with nothing after it.
void checkTyping(const TypedKeys& typed, int seat, Turn& turn) {
    const Turn before = turn;
    const std::vector<Key> through = keysLetThrough(typed.keys, seat, turn);
    check(through.size() <= typed.keys.size());
    if (!mayType(seat, before)) {
        check(through.empty() && turn.input == before.input);
        return;
    }
    const Key ender = before.input.kind == InputKind::lineEntry
                          ? ww::characterKey(ww::keyCode::enter)
                          : ww::characterKey('j');
    for (std::size_t i = 0; i < through.size(); ++i) {
        check(through[i] != ww::ctrlBreakKey && through[i] != ww::ctrlKey('C'));
        check(through[i] != ender || i + 1 == through.size());
    }
    const bool ended = !through.empty() && through.back() == ender;
    check(ended == (turn.input.kind == InputKind::none));
    check(ended || turn.input == before.input);
}

std::string freshToken(int number) {
    std::string token(tokenLength, '0');
    for (std::size_t i = tokenLength; number > 0; number /= 16)
        token[--i] = "0123456789abcdef"[number % 16];
    return token;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkMessage(text);

    Seats seats;
    std::vector<Phone> phones(phoneCount);
    int tokens = 0;
    Turn turn;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        // The first byte: the phone (3 bits), and what the game waits for from now on (2 bits
        // for the kind, 3 for the player), or the kind 3 for as it was.
        const unsigned pick = static_cast<unsigned char>(line[0]);
        Phone& phone = phones[(pick & 7) % phoneCount];
        if ((pick >> 3 & 3) != 3)
            turn.input = InputState{static_cast<InputKind>(pick >> 3 & 3),
                                    static_cast<int>(pick >> 5) % (seatCount + 1)};
        const std::string_view said = line.substr(1);
        // The line's length: the game's number of players and whether its player is at a phone.
        turn.players = static_cast<int>(said.size() % (seatCount + 1));
        turn.playerAtPhone = said.size() / (seatCount + 1) % 2 == 1;
        checkMessage(said);
        const std::optional<PhoneMessage> message = parsePhoneMessage(said);
        if (!message)
            continue;
        if (const auto* hello = std::get_if<Hello>(&*message)) {
            if (!phone.greeted) {
                phone.greeted = true;
                phone.token = hello->token.value_or("");
                const int seat = seats.join(phone.token, freshToken(++tokens));
                check(isToken(phone.token));
                check(seat >= watching && seat <= seatCount && seats.seatOf(phone.token) == seat);
            }
        } else if (!phone.greeted) {
            continue;
        } else if (const auto* request = std::get_if<SeatRequest>(&*message)) {
            checkMove(seats, phone.token, request->seat);
        } else if (const auto* typed = std::get_if<TypedKeys>(&*message)) {
            checkTyping(*typed, seats.seatOf(phone.token), turn);
        }
        checkSeats(seats, phones);
    }
    return 0;
}
