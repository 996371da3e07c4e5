/*
 * Writes and reads 8-bit palette PNGs through libpng, one byte per pixel. libpng reports errors by
 * jumping, so both functions set a setjmp point once their structs exist, free the structs there
 * and turn the failure into false with a message. The File handle closes itself on the early
 * returns.
 */
#include "tools/replay/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/picture.h"

namespace ww {
namespace {

struct FileCloser {
    // The result of fclose is dropped here, so a writer that must know whether its data arrived
    // has to close the file itself.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng's own handler would print the error; the caller reports it instead.
[[noreturn]] void quietError(png_structp png, png_const_charp) {
    // libpng requires that an error handler does not return; this lands in the setjmp branch of
    // writeIndexedPng.
    png_longjmp(png, 1);
}

}  // namespace

std::string cannotWrite(const std::string& path) {
    const int reason = errno;
    return "cannot write " + path + (reason != 0 ? std::string(": ") + std::strerror(reason) : "");
}

bool writeIndexedPng(const std::string& path, int width, int height,
                     const std::uint8_t* colourNumbers, std::string& error) {
    errno = 0;
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = cannotWrite(path);
        return false;
    }
    // A successful fopen may still leave errno set, and a later libpng failure would then quote
    // the wrong reason.
    errno = 0;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // info is null when either struct could not be made, so one test covers both; the destroy call
    // accepts the null pointers.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory writing " + path;
        return false;
    }
    // Any libpng error below resumes here with a non-zero value. Create no object with a
    // destructor between this point and the last libpng call, since jumping past one is undefined;
    // file is older and closes on return.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = cannotWrite(path);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[colourCount];
    for (int colour = 0; colour < colourCount; ++colour) {
        const Rgb rgb = colourRgb(colour);
        palette[colour] = png_color{rgb.red, rgb.green, rgb.blue};
    }
    png_set_PLTE(png, info, palette, colourCount);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // Rows lie end to end without padding: at width 320, row 2 starts at byte 640.
        png_write_row(png, colourNumbers + static_cast<std::ptrdiff_t>(y) * width);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closed by hand to catch a failed final flush; release() keeps the handle from closing it a
    // second time.
    if (std::fclose(file.release()) != 0) {
        error = cannotWrite(path);
        return false;
    }
    return true;
}

bool readIndexedPng(const std::string& path, int& width, int& height,
                    std::vector<std::uint8_t>& colourNumbers, std::string& error) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory reading " + path;
        return false;
    }
    // A damaged row also ends here, after width, height and colourNumbers were set, so they count
    // only when the result is true.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path + " is not a readable PNG";
        return false;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    // The row loop relies on this check: one byte per pixel makes a row exactly width bytes,
    // whereas an RGB row would run past its place in the vector.
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE ||
        png_get_bit_depth(png, info) != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path + " is not an 8-bit indexed PNG";
        return false;
    }
    width = static_cast<int>(png_get_image_width(png, info));
    height = static_cast<int>(png_get_image_height(png, info));
    colourNumbers.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        png_read_row(png, colourNumbers.data() + static_cast<std::ptrdiff_t>(y) * width, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace ww
