/*
 * Turns screen states into pairs of files, a UTF-8 text grid and an indexed PNG, and lists each
 * finished pair on a stream. FrameWriter::write picks the name, and writeFiles puts out text,
 * picture and listing line in that order, so a listed frame has both its files closed already. The
 * first FrameWriteError sets failed_, and later calls return at once.
 */
#include "tools/replay/frame_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <stdexcept>

#include "platform/cp437.h"
#include "tools/replay/png_file.h"

namespace ww {
namespace {

const char* kindName(FrameKind kind) {
    switch (kind) {
        case FrameKind::line:
            return "line";
        case FrameKind::key:
            return "key";
        case FrameKind::end:
            return "end";
    }
    return "end";
}

}  // namespace

std::string textFrame(const TextMap& text) {
    std::string frame;
    for (int row = 1; row <= textRows; ++row) {
        for (int column = 1; column <= textColumns; ++column) {
            const std::uint8_t code = text[cellIndex(row, column)];
            // A cell without text becomes a space, so columns stay aligned in every line.
            appendUtf8(frame, code == noText ? U' ' : cp437ToUnicode(code));
        }
        frame += '\n';
    }
    return frame;
}

std::string cannotWriteOutput() {
    // Copied first, because building the string may change errno.
    const int reason = errno;
    return std::string("cannot write to standard output") +
           (reason != 0 ? std::string(": ") + std::strerror(reason) : "");
}

FrameWriter::FrameWriter(std::string directory, std::ostream& listing)
    : directory_(std::move(directory)), listing_(listing) {}

void FrameWriter::write(const ScreenView& view, FrameKind kind) {
    if (failed_)
        return;
    char number[16];
    std::snprintf(number, sizeof number, "%04d", nextNumber_);
    // The end frame takes no number; line and key frames share one count.
    const std::string name = kind == FrameKind::end ? "end" : number;
    if (kind != FrameKind::end)
        ++nextNumber_;
    try {
        writeFiles(name, view, kind);
    } catch (const FrameWriteError&) {
        failed_ = true;
        throw;
    }
}

void FrameWriter::writeFiles(const std::string& name, const ScreenView& view, FrameKind kind) {
    const std::string base = directory_ + "/" + name;
    const std::string text = textFrame(view.text);
    // Cleared so that a failure is not explained by a stale reason from an earlier call.
    errno = 0;
    std::FILE* textFile = std::fopen((base + ".txt").c_str(), "wb");
    const bool written =
        textFile != nullptr && std::fwrite(text.data(), 1, text.size(), textFile) == text.size();
    // Closing flushes the buffer, so a full disk may show up only here. It is tested first so that
    // the file is closed even after a short write.
    if ((textFile != nullptr && std::fclose(textFile) != 0) || !written)
        throw FrameWriteError(cannotWrite(base + ".txt"));
    std::string error;
    if (!writeIndexedPng(base + ".png", pictureWidth, pictureHeight, view.picture.data(), error))
        throw FrameWriteError(error);
    errno = 0;
    listing_ << name << ' ' << kindName(kind) << '\n' << std::flush;
    if (!listing_)
        throw FrameWriteError(cannotWriteOutput());
}

}  // namespace ww
