#pragma once
// Code page 437, the game's character set, and its Unicode characters.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ww {

/// The Unicode character code page 437 shows for this code (0 shows as a blank; 1..31 and 127
/// as their symbols).
char32_t cp437ToUnicode(std::uint8_t code);
/// The code page 437 code that shows this Unicode character, if there is one (U+0000 has none).
std::optional<std::uint8_t> unicodeToCp437(char32_t character);
/// Appends the UTF-8 form of a Unicode character.
void appendUtf8(std::string& out, char32_t character);
/// The UTF-8 text of a code page 437 byte string.
std::string cp437ToUtf8(std::string_view text);

/// Decodes UTF-8 one byte at a time, as bytes arrive from a terminal or a script.
class Utf8Decoder {
  public:
    enum class Status { incomplete, complete, invalid };
    /// Feeds one byte; on complete, character() holds the decoded character.
    Status feed(std::uint8_t byte);
    /// The character that the last complete sequence decoded to.
    char32_t character() const { return character_; }
    /// True while a multi-byte sequence has begun and not ended.
    bool pending() const { return remaining_ > 0; }
    /// Forgets a sequence begun and not ended.
    void reset() { remaining_ = 0; }

  private:
    char32_t character_ = 0;
    char32_t minimum_ = 0;
    int remaining_ = 0;
};

}  // namespace ww
