/*
 * Supplies the pieces of a show's join address and the comparison used on its secret. randomHex
 * draws on the kernel's random source, and joinHost asks for the machine's network interfaces only
 * when the server is bound to all addresses. The rest is plain text work, and the functions share
 * no state.
 */
#include "show/join_address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/random.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace ww::show {

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> random(bytes);
    std::size_t got = 0;
    while (got < bytes) {
        // getrandom may deliver fewer bytes than asked, so each call continues at got. A call
        // interrupted by a signal is simply repeated.
        const ssize_t now = getrandom(random.data() + got, bytes - got, 0);
        if (now < 0 && errno == EINTR)
            continue;
        if (now <= 0)
            throw std::runtime_error("the system's random source fails");
        got += static_cast<std::size_t>(now);
    }
    constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : random) {
        // High half first: the byte 0x3f becomes "3f", so n bytes give 2n digits.
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

namespace {

std::string firstLanAddress() {
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0)
        return "127.0.0.1";
    std::string found = "127.0.0.1";
    for (const ifaddrs* entry = all; entry != nullptr; entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr, so that test must come before the
        // family is read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
            (entry->ifa_flags & IFF_LOOPBACK) != 0 || (entry->ifa_flags & IFF_UP) == 0)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr) {
            found = text;
            break;
        }
    }
    freeifaddrs(all);
    return found;
}

}  // namespace

std::string joinHost(const std::string& boundAddress) {
    if (boundAddress == "0.0.0.0" || boundAddress == "::")
        return firstLanAddress();
    // Only IPv6 addresses contain a colon; the brackets keep theirs apart from the one before the
    // port.
    if (boundAddress.find(':') != std::string::npos)
        return "[" + boundAddress + "]";
    return boundAddress;
}

std::string joinUrl(const std::string& host, int port, const std::string& secret) {
    return "http://" + host + ":" + std::to_string(port) + "/" + secret + "/";
}

bool sameText(std::string_view one, std::string_view other) {
    // Unequal lengths count as a difference from the start, because the shorter text is padded
    // with zeros below and would otherwise equal one that ends in zero bytes.
    unsigned difference = one.size() == other.size() ? 0 : 1;
    const std::size_t length = std::max(one.size(), other.size());
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char a = i < one.size() ? static_cast<unsigned char>(one[i]) : 0;
        const unsigned char b = i < other.size() ? static_cast<unsigned char>(other[i]) : 0;
        difference |= a ^ b;
    }
    return difference == 0;
}

}  // namespace ww::show
