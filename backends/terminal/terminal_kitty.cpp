/*
 * Builds the escape sequences that put a game picture on a terminal speaking the kitty graphics
 * protocol. picturePng scales the picture, packs it into rows of palette indexes, streams them
 * through Deflater and wraps the result in PNG chunks; kittyCommand then turns those bytes into
 * base64 and cuts them into escape sequences. Showing and editing share this path, while deleting
 * sends a fixed command without data. All three commands name the same image id, so an edit needs
 * an image shown earlier under it.
 */
#include "backends/terminal/terminal_kitty.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

namespace ww::terminal {

namespace {

// The protocol's largest chunk of base64 data in one escape sequence.
constexpr std::size_t chunkBytes = 4096;
constexpr unsigned char pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr unsigned char filterNone = 0, filterUp = 2;
constexpr unsigned char indexedColour = 3;

void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>(value >> shift & 0xff);
}

// The length counts the data alone, while the checksum covers the type and the data. The pointer
// is taken only after both appends, since they may move the string's buffer.
void appendChunk(std::string& png, const char (&type)[5], std::string_view data) {
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.append(type, 4);
    png.append(data);
    const auto* bytes = reinterpret_cast<const Bytef*>(png.data() + start);
    appendBigEndian(png, static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), bytes,
                                                          static_cast<uInt>(png.size() - start))));
}

// Deflates the rows as they come, so that a large image never lies in memory whole.
class Deflater {
  public:
    Deflater() {
        if (deflateInit(&stream_, Z_BEST_COMPRESSION) != Z_OK)
            throw std::runtime_error("zlib cannot start");
    }
    ~Deflater() { deflateEnd(&stream_); }
    // zlib's internal state points back to its z_stream, and two copies would both end the same
    // stream.
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void add(const std::vector<unsigned char>& bytes) { run(bytes, Z_NO_FLUSH); }
    // Ends the stream and gives the output away, so it is called once, after the last add.
    std::string finish() {
        run({}, Z_FINISH);
        return std::move(out_);
    }

  private:
    // A full buffer may mean that more output waits, so the loop goes on until deflate leaves
    // room. The extra call may then find nothing to do and return Z_BUF_ERROR, which is harmless;
    // only Z_STREAM_ERROR throws. Finishing also needs Z_STREAM_END.
    void run(const std::vector<unsigned char>& bytes, int flush) {
        stream_.next_in = const_cast<Bytef*>(bytes.data());
        stream_.avail_in = static_cast<uInt>(bytes.size());
        std::array<unsigned char, 16384> buffer;
        int status = Z_OK;
        do {
            stream_.next_out = buffer.data();
            stream_.avail_out = static_cast<uInt>(buffer.size());
            status = deflate(&stream_, flush);
            if (status == Z_STREAM_ERROR)
                throw std::runtime_error("zlib cannot pack the image");
            out_.append(reinterpret_cast<const char*>(buffer.data()),
                        buffer.size() - stream_.avail_out);
        } while (stream_.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }

    z_stream stream_{};
    std::string out_;
};

std::string base64(std::string_view data) {
    constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < data.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, data.size() - i);
        std::uint32_t bits = 0;
        for (std::size_t j = 0; j < 3; ++j) {
            // Through unsigned char, or a byte from 0x80 up would be sign-extended over its
            // neighbours.
            bits = bits << 8 | (j < count ? static_cast<unsigned char>(data[i + j]) : 0u);
        }
        // A group of count bytes gives count + 1 characters, then padding: the single byte 0x4D
        // gives indexes 19 and 16, so "TQ==".
        for (std::size_t j = 0; j < 4; ++j)
            out += j <= count ? alphabet[bits >> (18 - 6 * j) & 63] : '=';
    }
    return out;
}

}  // namespace

// The area must hold at least one pixel and lie inside the scaled picture. Its edges need not fall
// on picture pixels: with scaleX 5, x 8 and width 10 cover scaled columns 8 to 17, thus picture
// columns 1 to 3.
std::string picturePng(const Picture& picture, int scaleX, int scaleY, ScaledArea area) {
    // The picture's pixels under the area, and the colours among them.
    const int firstX = area.x / scaleX, lastX = (area.x + area.width - 1) / scaleX;
    const int firstY = area.y / scaleY, lastY = (area.y + area.height - 1) / scaleY;
    std::array<bool, colourCount> used{};
    for (int y = firstY; y <= lastY; ++y) {
        for (int x = firstX; x <= lastX; ++x)
            used[picture[pixelIndex(x, y)] & 15] = true;
    }
    std::array<unsigned, colourCount> paletteIndex{};
    std::string palette;
    for (int colour = 0; colour < colourCount; ++colour) {
        if (!used[static_cast<std::size_t>(colour)])
            continue;
        // Read before the colour is appended, so the entries so far give its index.
        paletteIndex[static_cast<std::size_t>(colour)] = static_cast<unsigned>(palette.size() / 3);
        const Rgb rgb = colourRgb(colour);
        palette +=
            {static_cast<char>(rgb.red), static_cast<char>(rgb.green), static_cast<char>(rgb.blue)};
    }
    const std::size_t colours = palette.size() / 3;
    // PNG has no depth of 3 bits, so five colours already take 4.
    const int depth = colours <= 2 ? 1 : colours <= 4 ? 2 : 4;

    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(area.width));
    appendBigEndian(header, static_cast<std::uint32_t>(area.height));
    header += {static_cast<char>(depth), static_cast<char>(indexedColour), 0, 0, 0};

    const std::size_t rowBytes = (static_cast<std::size_t>(area.width) * depth + 7) / 8;
    // Each row starts with its filter byte. The up filter adds the row above to the stored bytes,
    // so all zeros repeat that row.
    std::vector<unsigned char> row(1 + rowBytes), repeated(1 + rowBytes, 0);
    repeated[0] = filterUp;
    Deflater deflater;
    // No picture row is -1, so the first row is always written in full and has nothing above it to
    // rely on.
    int previousY = -1;
    for (int y = area.y; y < area.y + area.height; ++y) {
        const int pictureY = y / scaleY;
        if (pictureY == previousY) {
            deflater.add(repeated);
            continue;
        }
        previousY = pictureY;
        // The pixels are or-ed in below, so the previous row's bits must go first.
        std::fill(row.begin(), row.end(), 0);
        row[0] = filterNone;
        for (int x = 0; x < area.width; ++x) {
            const int colour = picture[pixelIndex((area.x + x) / scaleX, pictureY)];
            const unsigned index = paletteIndex[static_cast<std::size_t>(colour & 15)];
            const std::size_t bit = static_cast<std::size_t>(x) * depth;
            // The leftmost pixel takes the highest bits: at depth 2, x = 5 starts at bit 10, so
            // its index goes into row[2], shifted left by 4.
            row[1 + bit / 8] |= static_cast<unsigned char>(index << (8 - depth - bit % 8));
        }
        deflater.add(row);
    }

    std::string png(reinterpret_cast<const char*>(pngSignature), sizeof pngSignature);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "PLTE", palette);
    appendChunk(png, "IDAT", deflater.finish());
    appendChunk(png, "IEND", "");
    return png;
}

// Only the first chunk carries the keys; m=1 announces more and m=0 ends the command. As 4096 is a
// multiple of four, no base64 group is split: 9000 bytes become 12000 characters, sent as 4096,
// 4096 and 3808. Empty data still gives one chunk.
std::string kittyCommand(std::string_view keys, std::string_view data) {
    const std::string encoded = base64(data);
    std::string out;
    std::size_t at = 0;
    do {
        const std::size_t length = std::min(chunkBytes, encoded.size() - at);
        const bool last = at + length == encoded.size();
        // Every chunk says that it wants no answer: the terminal takes it from each one.
        out += "\033_G";
        if (at == 0) {
            out += keys;
            out += ',';
        }
        out += last ? "m=0,q=2;" : "m=1,q=2;";
        out.append(encoded, at, length);
        out += "\033\\";
        at += length;
    } while (at < encoded.size());
    return out;
}

std::string kittyShow(const Picture& picture, int scaleX, int scaleY, int offsetX, int offsetY) {
    const ScaledArea whole{0, 0, pictureWidth * scaleX, pictureHeight * scaleY};
    return kittyCommand("a=T,f=100,i=" + std::to_string(kittyImageId) + ",p=1,C=1,X=" +
                            std::to_string(offsetX) + ",Y=" + std::to_string(offsetY),
                        picturePng(picture, scaleX, scaleY, whole));
}

// The PNG holds just the area, with a palette of its own, so x and y must say where in the image
// it lands.
std::string kittyEdit(const Picture& picture, int scaleX, int scaleY, ScaledArea area) {
    // Frame 1 edited in place: the image and its placement stay the only ones.
    return kittyCommand("a=f,f=100,i=" + std::to_string(kittyImageId) +
                            ",r=1,x=" + std::to_string(area.x) + ",y=" + std::to_string(area.y),
                        picturePng(picture, scaleX, scaleY, area));
}

std::string kittyDelete() {
    return "\033_Ga=d,d=I,i=" + std::to_string(kittyImageId) + ",q=2\033\\";
}

}  // namespace ww::terminal
