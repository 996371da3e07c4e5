#include "show/qr_code.h"

#include <qrencode.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace ww {
namespace {

// Longer addresses make codes too fine to scan from across a room.
constexpr std::size_t longestAddress = 256;

struct FreeCode {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

std::optional<JoinCode> encodeJoinCode(const std::string& address, std::string& whyNot) {
    if (address.empty() || address.size() > longestAddress) {
        whyNot =
            "the join address must have 1 to " + std::to_string(longestAddress) + " characters";
        return std::nullopt;
    }
    if (!std::all_of(address.begin(), address.end(), [](char c) { return c > ' ' && c < 0x7F; })) {
        whyNot = "the join address must be printable ASCII without blanks";
        return std::nullopt;
    }
    errno = 0;
    const std::unique_ptr<QRcode, FreeCode> code(
        QRcode_encodeString8bit(address.c_str(), 0, QR_ECLEVEL_M));
    if (!code || code->width <= 0) {
        whyNot = std::string("cannot make the QR code: ") +
                 (errno != 0 ? std::strerror(errno) : "unknown error");
        return std::nullopt;
    }
    JoinCode join;
    join.address = address;
    join.size = code->width;
    const auto modules =
        static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width);
    join.dark.resize(modules);
    // Bit 0 of each byte is the module's colour; the others say what the module is part of.
    for (std::size_t at = 0; at < modules; ++at)
        join.dark[at] = code->data[at] & 1;
    return join;
}

}  // namespace ww
