#pragma once
// Where phones find a show: its secret, the host the join address names, and the address itself.

#include <string>
#include <string_view>

namespace ww::show {

/// The port a show listens on unless told otherwise.
inline constexpr int defaultPort = 8437;

/// bytes random bytes from the system's random source, as lower-case hexadecimal; throws
/// std::runtime_error when the source fails.
std::string randomHex(std::size_t bytes);

/// The host a join address names for a server bound to this address: the address itself, or,
/// bound to all addresses, the machine's first IPv4 address that is not loopback (else
/// 127.0.0.1). An IPv6 address comes in brackets.
std::string joinHost(const std::string& boundAddress);

/// The whole join address: "http://HOST:PORT/SECRET/".
std::string joinUrl(const std::string& host, int port, const std::string& secret);

/// True when two texts are equal, taking as long whatever they hold (for the secret).
bool sameText(std::string_view one, std::string_view other);

}  // namespace ww::show
