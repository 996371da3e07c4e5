// The join address's QR code: the modules libqrencode gives must read back as the address, with
// the quiet zone light around them.

#include "show/qr_code.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/files.h"

namespace ww {
namespace {

JoinCode encoded(const std::string& address) {
    std::string whyNot;
    auto code = encodeJoinCode(address, whyNot);
    EXPECT_TRUE(code) << whyNot;
    return code ? *code : JoinCode{};
}

// A plain PBM of the code with its quiet zone, each module scale x scale pixels.
std::string portableBitmap(const JoinCode& code, int scale) {
    const int side = code.sideWithQuietZone() * scale;
    std::string bitmap = "P1\n" + std::to_string(side) + " " + std::to_string(side) + "\n";
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            bitmap += code.darkAt(x / scale, y / scale) ? "1 " : "0 ";
        bitmap += "\n";
    }
    return bitmap;
}

// What zbarimg reads in the image, without its "QR-Code:" label; empty when it reads nothing.
std::string decoded(const std::string& path) {
    const std::string command =
        "zbarimg --quiet --raw -Sdisable -Sqrcode.enable '" + path + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {};
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        text += buffer;
    pclose(pipe);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

TEST(QrCodeTest, AddressesReadBackFromTheirModules) {
    if (std::system("command -v zbarimg >/dev/null 2>&1") != 0) {
        if (std::getenv("CI") != nullptr)
            FAIL() << "zbarimg (zbar-tools) is missing";
        GTEST_SKIP() << "zbarimg (zbar-tools) is missing";
    }
    testing::ScratchFolder scratch("qr_code_test");
    const std::string addresses[] = {
        "http://192.168.178.23:8321/#k=Zq3x9LmP0aB7cD2eF5gH",
        "http://[fd00::1234:5678:9abc:def0]:65535/join?s=0123456789abcdef0123456789abcdef",
        "http://a/",
    };
    for (const std::string& address : addresses) {
        const JoinCode code = encoded(address);
        const auto path = (scratch.path() / "code.pbm").string();
        testing::writeFile(path, portableBitmap(code, 4));
        EXPECT_EQ(decoded(path), address) << "the code written to " << path;
    }
}

// The three finder patterns: a dark ring of 7 x 7 around a 3 x 3 dark core, in the corners
// that are not the bottom right, inside the light quiet zone.
TEST(QrCodeTest, FinderPatternsSitInsideALightQuietZone) {
    const JoinCode code = encoded("http://10.0.0.2:8321/abc");
    ASSERT_GE(code.size, 21);
    EXPECT_EQ((code.size - 17) % 4, 0) << "a QR code has 17 + 4 x version modules";
    EXPECT_EQ(code.sideWithQuietZone(), code.size + 8);
    const int far = code.size - 7;
    for (const auto& [left, top] : {std::pair{0, 0}, std::pair{far, 0}, std::pair{0, far}}) {
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 7; ++x) {
                const bool ring = x == 0 || y == 0 || x == 6 || y == 6;
                const bool core = x >= 2 && x <= 4 && y >= 2 && y <= 4;
                EXPECT_EQ(code.darkAt(qrQuietZone + left + x, qrQuietZone + top + y), ring || core)
                    << "finder at " << left << "," << top << " module " << x << "," << y;
            }
        }
    }
    for (int along = 0; along < code.sideWithQuietZone(); ++along) {
        for (int depth = 0; depth < qrQuietZone; ++depth) {
            const int last = code.sideWithQuietZone() - 1 - depth;
            EXPECT_FALSE(code.darkAt(along, depth) || code.darkAt(along, last) ||
                         code.darkAt(depth, along) || code.darkAt(last, along))
                << along << "," << depth;
        }
    }
}

TEST(QrCodeTest, LongerAddressesNeedLargerCodes) {
    const JoinCode shortCode = encoded("http://a/");
    const JoinCode longCode = encoded("http://192.168.178.23:8321/" + std::string(100, 'x'));
    EXPECT_EQ(shortCode.size, 21);
    EXPECT_GT(longCode.size, shortCode.size);
}

TEST(QrCodeTest, UnfitAddressesAreRefusedWithAReason) {
    const std::string unfit[] = {"", "http://a/ b", "http://a/\xE4", "http://a/\n",
                                 "http://a/" + std::string(248, 'x')};
    for (const std::string& address : unfit) {
        std::string whyNot;
        EXPECT_FALSE(encodeJoinCode(address, whyNot)) << address;
        EXPECT_FALSE(whyNot.empty()) << address;
    }
    std::string whyNot;
    EXPECT_TRUE(encodeJoinCode("http://a/" + std::string(247, 'x'), whyNot)) << whyNot;
}

}  // namespace
}  // namespace ww
