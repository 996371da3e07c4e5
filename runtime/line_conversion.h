#pragma once
// Turning a typed line into the value a line entry asks for.

#include <string_view>

#include "runtime/screen.h"

namespace ww {

enum class Conversion {
    accepted,
    wrongInput,  // answered with "Korrigieren Sie die Eingabe"
    tooLarge,    // answered with "Überlauf" first
};

/// Reads the line as one number rounded to a 16-bit integer (ties to even).
Conversion convertToInteger(std::string_view line, Integer16& value);
/// Reads the line as one number rounded to a single.
Conversion convertToSingle(std::string_view line, Single& value);
/// Reads the line as one string: quoted, or up to the end without trailing blanks.
Conversion convertToString(std::string_view line, ByteString& value);

}  // namespace ww
