#pragma once
// The replay's script: UTF-8 text in which every character is a key press, a line break is
// Enter, {Name} is a named key, {#N} a raw code page 437 code and {{ a literal brace.

#include <string>
#include <string_view>
#include <vector>

#include "screen/platform.h"

namespace ww {

struct ScriptError {
    int line = 0;    // counted from 1
    int column = 0;  // in characters, counted from 1
    std::string message;
};

/// Turns a script into its key presses; false and the place of the fault when it cannot.
bool parseScript(std::string_view script, std::vector<Key>& keys, ScriptError& error);

}  // namespace ww
