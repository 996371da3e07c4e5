#pragma once
// The fuzzers' one assertion.

#include <cstdlib>

namespace ww::testing {

/// Ends a fuzzer's run at once when a condition fails, so that libFuzzer reports the input.
inline void check(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace ww::testing
