#pragma once
// The join address encoded as a QR code, by libqrencode.

#include <optional>
#include <string>

#include "platform/join_code.h"

namespace ww {

/// The address with its QR code (error correction level M, the smallest version that holds it),
/// or nothing with a one-line reason when it is not printable ASCII or too long for a code.
std::optional<JoinCode> encodeJoinCode(const std::string& address, std::string& whyNot);

}  // namespace ww
