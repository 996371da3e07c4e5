/*
 * Checks the code page 437 table in both directions, the UTF-8 encoder and the decoder that takes
 * UTF-8 one byte at a time. The encoder's bytes are first pinned at the length boundaries; the
 * decoder is then fed what the encoder writes, so the two are held against each other. The decoder
 * carries state from one feed to the next. Its tests therefore look at the status of single bytes
 * and at pending(), not just at the decoded character.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <vector>

namespace ww {
namespace {

std::string utf8(char32_t character) {
    std::string out;
    appendUtf8(out, character);
    return out;
}

TEST(Cp437, EveryCodeSurvivesTheTripThroughUnicode) {
    // Starts at 1 because code 0 can't come back: it shows as a space, and a space goes back to
    // 32.
    for (int code = 1; code < 256; ++code) {
        const char32_t character = cp437ToUnicode(static_cast<std::uint8_t>(code));
        EXPECT_EQ(unicodeToCp437(character), code) << code;
    }
    EXPECT_EQ(cp437ToUnicode(0), U' ');
}

TEST(Cp437, CodesShowTheirPcCharacters) {
    const struct {
        int code;
        char32_t character;
    } cases[] = {
        {1, U'\u263A'},   {7, U'\u2022'},   {31, U'\u25BC'},  {65, U'A'},       {126, U'~'},
        {127, U'\u2302'}, {128, U'\u00C7'}, {129, U'\u00FC'}, {132, U'\u00E4'}, {142, U'\u00C4'},
        {148, U'\u00F6'}, {153, U'\u00D6'}, {154, U'\u00DC'}, {158, U'\u20A7'}, {179, U'\u2502'},
        {206, U'\u256C'}, {219, U'\u2588'}, {223, U'\u2580'}, {224, U'\u03B1'}, {225, U'\u00DF'},
        {254, U'\u25A0'}, {255, U'\u00A0'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(c.code)), c.character) << c.code;
    }
}

// Several characters may lead to one code, but a code shows only one: U+00DF and U+03B2 both give
// 225, while 225 shows as U+00DF. These extra entries work in one direction only.
TEST(Cp437, LookalikesTypedForAGlyphGiveIt) {
    EXPECT_EQ(unicodeToCp437(U'\u03B2'), 225);  // beta for sharp s
    EXPECT_EQ(unicodeToCp437(U'\u03BC'), 230);  // mu for the micro sign
    EXPECT_EQ(unicodeToCp437(U'\u2126'), 234);  // the ohm sign for omega
    EXPECT_EQ(unicodeToCp437(U'\u2211'), 228);  // the sum sign for sigma
}

TEST(Cp437, UnicodeWithoutAGlyphHasNoCode) {
    // U+0000 has no code although code 0 can be shown, so a zero character is refused instead of
    // turning into a blank.
    EXPECT_EQ(unicodeToCp437(U'\0'), std::nullopt);
    EXPECT_EQ(unicodeToCp437(U'\u20AC'), std::nullopt);
    EXPECT_EQ(unicodeToCp437(U'\u4E00'), std::nullopt);
    EXPECT_EQ(unicodeToCp437(U'\U0001F600'), std::nullopt);
    EXPECT_EQ(unicodeToCp437(U'\uFFFD'), std::nullopt);
}

TEST(Cp437, ControlCharactersStandForThemselves) {
    // Codes 1 to 31 are reached from two characters each: U+0001 and U+263A both give 1, but 1
    // shows as U+263A.
    for (char32_t character = 1; character < 32; ++character) {
        EXPECT_EQ(unicodeToCp437(character), character);
    }
    EXPECT_EQ(unicodeToCp437(U'\x7F'), 127);
    EXPECT_EQ(unicodeToCp437(U' '), 32);
}

TEST(Cp437, Utf8TextOfAGameString) {
    // The literal is split because a hex escape takes every hex digit after it, and the 'c' of
    // "cken" is one.
    EXPECT_EQ(cp437ToUtf8("Dr\x81"
                          "cken"),
              "Dr\xC3\xBC"
              "cken");
    // The length is given because the zero byte in front would otherwise end the string at once.
    // The three bytes become one, two and three bytes of UTF-8.
    EXPECT_EQ(cp437ToUtf8(std::string_view("\x00\xE1\xDB", 3)), " \xC3\x9F\xE2\x96\x88");
    EXPECT_EQ(cp437ToUtf8(""), "");
}

TEST(Cp437, AppendUtf8AtTheLengthBoundaries) {
    const struct {
        char32_t character;
        const char* bytes;
    } cases[] = {
        {U'\x7F', "\x7F"},
        {U'\u0080', "\xC2\x80"},
        {U'\u07FF', "\xDF\xBF"},
        {U'\u0800', "\xE0\xA0\x80"},
        {U'\uFFFF', "\xEF\xBF\xBF"},
        {U'\U00010000', "\xF0\x90\x80\x80"},
        {U'\U0010FFFF', "\xF4\x8F\xBF\xBF"},
        {char32_t{0xD800}, "\xEF\xBF\xBD"},    // a surrogate is no character
        {char32_t{0x110000}, "\xEF\xBF\xBD"},  // beyond Unicode
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8(c.character), c.bytes) << static_cast<unsigned>(c.character);
    }
}

std::vector<Utf8Decoder::Status> feedAll(Utf8Decoder& decoder, const std::string& bytes) {
    std::vector<Utf8Decoder::Status> statuses;
    for (char byte : bytes) {
        statuses.push_back(decoder.feed(static_cast<std::uint8_t>(byte)));
    }
    return statuses;
}

TEST(Utf8Decoder, DecodesWhatAppendUtf8Writes) {
    std::vector<char32_t> characters;
    for (int code = 0; code < 256; ++code) {
        characters.push_back(cp437ToUnicode(static_cast<std::uint8_t>(code)));
    }
    characters.insert(characters.end(),
                      {U'\u0080', U'\u07FF', U'\u0800', U'\uFFFF', U'\U00010000', U'\U0010FFFF'});
    // One decoder serves all the characters, so anything left over from one sequence would spoil
    // the next.
    Utf8Decoder decoder;
    for (char32_t character : characters) {
        const std::vector<Utf8Decoder::Status> statuses = feedAll(decoder, utf8(character));
        // An empty list would make back() below undefined, so the test stops here.
        ASSERT_FALSE(statuses.empty());
        for (std::size_t index = 0; index + 1 < statuses.size(); ++index) {
            EXPECT_EQ(statuses[index], Utf8Decoder::Status::incomplete);
        }
        EXPECT_EQ(statuses.back(), Utf8Decoder::Status::complete);
        EXPECT_EQ(decoder.character(), character);
        EXPECT_FALSE(decoder.pending());
    }
}

// The statuses also fix when a fault shows. 0xC0 can begin no valid sequence and fails at once,
// which leaves 0xAF as a lone continuation byte that fails too. 0xE0 0x80 0xAF fails only at its
// last byte. A byte that cuts a sequence is used up by the failure: after 0xC3 the 0x41 gives no
// 'A', and 0xC3 after 0xE2 0x82 starts nothing new.
TEST(Utf8Decoder, RejectsMalformedInputAndStartsAfresh) {
    using S = Utf8Decoder::Status;
    const S i = S::incomplete;
    const S x = S::invalid;
    const struct {
        const char* what;
        std::string bytes;
        std::vector<S> statuses;
    } cases[] = {
        {"lone continuation byte", "\x80", {x}},
        {"two continuation bytes", "\xBF\x80", {x, x}},
        {"overlong two-byte form", "\xC0\xAF", {x, x}},
        {"overlong two-byte form of U+007F", "\xC1\xBF", {x, x}},
        {"overlong three-byte form", "\xE0\x80\xAF", {i, i, x}},
        {"overlong three-byte form of U+07FF", "\xE0\x9F\xBF", {i, i, x}},
        {"overlong four-byte form", "\xF0\x8F\xBF\xBF", {i, i, i, x}},
        {"first surrogate", "\xED\xA0\x80", {i, i, x}},
        {"last surrogate", "\xED\xBF\xBF", {i, i, x}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {i, i, i, x}},
        {"lead byte beyond U+10FFFF", "\xF5", {x}},
        {"byte never used", "\xFF", {x}},
        {"sequence cut by ASCII", "\xC3\x41", {i, x}},
        {"sequence cut by a lead byte", "\xE2\x82\xC3", {i, i, x}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Utf8Decoder decoder;
        EXPECT_EQ(feedAll(decoder, c.bytes), c.statuses);
        EXPECT_FALSE(decoder.pending());
        EXPECT_EQ(decoder.feed('A'), S::complete);
        EXPECT_EQ(decoder.character(), U'A');
        EXPECT_EQ(feedAll(decoder, "\xC3\xA4"), (std::vector<S>{i, S::complete}));
        EXPECT_EQ(decoder.character(), U'\u00E4');
    }
}

// 0xE2 opens a three-byte sequence. Without the reset the 'j' would cut it and be reported as
// invalid.
TEST(Utf8Decoder, ResetDropsAPartialSequence) {
    Utf8Decoder decoder;
    EXPECT_EQ(decoder.feed(0xE2), Utf8Decoder::Status::incomplete);
    EXPECT_TRUE(decoder.pending());
    decoder.reset();
    EXPECT_FALSE(decoder.pending());
    EXPECT_EQ(decoder.feed('j'), Utf8Decoder::Status::complete);
    EXPECT_EQ(decoder.character(), U'j');
}

}  // namespace
}  // namespace ww
