/*
 * Translates between a phone's text messages and the show's types. An incoming text is split into
 * words, the first word picks the kind, and one flaw anywhere rejects the whole message. Outgoing
 * messages are put together as JSON by hand, with free text passing through jsonString. Nothing is
 * remembered between calls, so lineChange needs the earlier line from its caller.
 */
#include "show/phone_message.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>

#include "backends/page_input/page_keys.h"

namespace ww::show {
namespace {

// The words of a message: single blanks between them, none at either end.
std::optional<std::vector<std::string_view>> wordsOf(std::string_view text) {
    // The views point into text. Success always yields at least one word, which parsePhoneMessage
    // relies on when it takes the front.
    std::vector<std::string_view> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = text.find(' ', start);
        const std::string_view word = text.substr(start, blank - start);
        // Catches a blank at either end, two in a row, and an empty message.
        if (word.empty())
            return std::nullopt;
        words.push_back(word);
        if (blank == std::string_view::npos)
            return words;
        start = blank + 1;
    }
}

// A decimal number without sign or leading zeros, at most limit.
std::optional<std::int64_t> numberOf(std::string_view word, std::int64_t limit) {
    // Twelve digits fit easily into 64 bits, so the conversion below cannot overflow. "0" passes,
    // "07" does not.
    if (word.empty() || word.size() > 12 || (word.size() > 1 && word[0] == '0') ||
        word.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value < 0 || value > limit)
        return std::nullopt;
    return value;
}

std::optional<PhoneMessage> keysOf(const std::vector<std::string_view>& words) {
    // "keys" without a number is malformed, not an empty list.
    if (words.size() < 2)
        return std::nullopt;
    TypedKeys typed;
    for (std::size_t i = 1; i < words.size(); ++i) {
        // The page's largest number: kind 4 of 0x200000 values each.
        const std::optional<std::int64_t> number = numberOf(words[i], 5 * 0x200000 - 1);
        // A malformed number or one above 10485759 discards the message with the keys already
        // collected; a well-formed one that is no key is merely counted.
        if (!number)
            return std::nullopt;
        if (const std::optional<Key> key = pageKey(*number))
            typed.keys.push_back(*key);
        else
            ++typed.refused;
    }
    return typed;
}

std::string_view inputName(InputKind kind) {
    switch (kind) {
        case InputKind::lineEntry:
            return "line";
        case InputKind::keyWait:
            return "key";
        case InputKind::none:
            return "none";
    }
    return "none";
}

bool continuesCharacter(char c) {
    // In UTF-8 every byte of a character after its first has the form 10xxxxxx: of C3 A9 only A9
    // matches.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

bool isToken(std::string_view text) {
    return text.size() == tokenLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::optional<PhoneMessage> parsePhoneMessage(std::string_view text) {
    if (text.size() > messageLimit)
        return std::nullopt;
    const std::optional<std::vector<std::string_view>> words = wordsOf(text);
    if (!words)
        return std::nullopt;
    const std::string_view verb = words->front();
    if (verb == "keys")
        return keysOf(*words);
    // With more than two words the verb matches no branch and ends at the last return.
    if (verb == "hello" && words->size() <= 2) {
        if (words->size() == 1)
            return Hello{};
        if (!isToken((*words)[1]))
            return std::nullopt;
        return Hello{std::string((*words)[1])};
    }
    if ((verb == "seat" || verb == "take") && words->size() == 2) {
        const std::optional<std::int64_t> seat = numberOf((*words)[1], 4);
        // Seat 0 means watching, which can be asked for but not taken over.
        if (!seat || (verb == "take" && *seat == 0))
            return std::nullopt;
        if (verb == "take")
            return SeatTakeOver{static_cast<int>(*seat)};
        return SeatRequest{static_cast<int>(*seat)};
    }
    if (verb == "ping" && words->size() == 1)
        return Ping{};
    return std::nullopt;
}

std::string statusMessage(const PhoneStatus& status) {
    // Joins the items with commas, each turned into text by the given function: 1 and 3 give
    // "[1,3]", no items "[]".
    const auto list = [](const auto& items, const auto& text) {
        std::string out;
        for (const auto& item : items)
            out += (out.empty() ? "" : ",") + text(item);
        return "[" + out + "]";
    };
    const auto number = [](int value) { return std::to_string(value); };
    return "{\"seat\":" + std::to_string(status.seat) + ",\"token\":" + jsonString(status.token) +
           ",\"free\":" + list(status.freeSeats, number) +
           ",\"take\":" + list(status.seatsToTake, number) + ",\"input\":\"" +
           std::string(inputName(status.input.kind)) +
           "\",\"player\":" + std::to_string(status.input.player) +
           ",\"players\":" + std::to_string(status.players.count) +
           ",\"names\":" + list(status.players.names, jsonString) +
           ",\"refused\":" + (status.refused ? "true" : "false") +
           ",\"entry\":" + std::to_string(status.entry) +
           ",\"typing\":" + (status.typing ? "true" : "false") + "}";
}

// A key costs what it changed, not the whole line.
std::string lineChange(const EditedLine& before, const EditedLine& after) {
    // Finds the first differing byte, or the end of the shorter line. From "abc" to "abd" the
    // message keeps 2 characters and sends "d".
    const auto kept =
        std::mismatch(before.text.begin(), before.text.end(), after.text.begin(), after.text.end());
    auto end = kept.second;
    // Two characters can share their first byte: from C3 A9 to C3 A8 the difference lies in the
    // second. Stepping back to C3 sends the character whole; otherwise the JSON would hold half of
    // one. At the end of the line there is no byte to look at.
    while (end != after.text.begin() && end != after.text.end() && continuesCharacter(*end))
        --end;
    // Every character of the line is one UTF-16 unit in the phone's field.
    const auto characters = std::count_if(after.text.begin(), end, std::not_fn(continuesCharacter));
    // Overwriting is the editor's first mode: only inserting is said.
    return "{\"keep\":" + std::to_string(characters) +
           ",\"end\":" + jsonString(std::string_view(end, after.text.end())) +
           ",\"caret\":" + std::to_string(after.caret) + (after.insert ? ",\"insert\":true}" : "}");
}

std::string wordsMessage(const GameWords& words) {
    return "{\"said\":" + jsonString(words.said) + ",\"asked\":" + jsonString(words.asked) +
           ",\"result\":" + jsonString(words.result) + "}";
}

std::string pongMessage() {
    return "{\"pong\":true}";
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            constexpr char digits[] = "0123456789abcdef";
            out += "\\u00";
            out += digits[(c >> 4) & 15];
            out += digits[c & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace ww::show
