#pragma once
// The machine's own clock, for the backends that play on it.

namespace ww {

/// The machine's local time of day in hundredths of a second since midnight, for backends.
int localCentisecondsSinceMidnight();

}  // namespace ww
