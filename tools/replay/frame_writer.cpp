#include "tools/replay/frame_writer.h"

#include <cstdio>
#include <fstream>
#include <ostream>
#include <stdexcept>

#include "screen/cp437.h"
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
            appendUtf8(frame, code == noText ? U' ' : cp437ToUnicode(code));
        }
        frame += '\n';
    }
    return frame;
}

FrameWriter::FrameWriter(std::string directory, std::ostream& listing)
    : directory_(std::move(directory)), listing_(listing) {}

void FrameWriter::write(const ScreenView& view, FrameKind kind) {
    char number[16];
    std::snprintf(number, sizeof number, "%04d", nextNumber_);
    const std::string name = kind == FrameKind::end ? "end" : number;
    if (kind != FrameKind::end)
        ++nextNumber_;
    const std::string base = directory_ + "/" + name;

    std::ofstream textFile(base + ".txt", std::ios::binary);
    textFile << textFrame(view.text);
    textFile.close();
    if (!textFile)
        throw std::runtime_error("cannot write " + base + ".txt");
    std::string error;
    if (!writeIndexedPng(base + ".png", pictureWidth, pictureHeight, view.picture.data(), error)) {
        throw std::runtime_error(error);
    }
    listing_ << name << ' ' << kindName(kind) << '\n' << std::flush;
}

}  // namespace ww
