/*
 * Draws the game's picture into a resizable SDL window, with a join panel beside it when there is
 * a join code. Changes are recorded rather than drawn at once: textureStale_ says that the
 * picture's pixels must be uploaded again, windowStale_ that the window must be redrawn. Setters
 * and events raise these flags, and presentIfStale() turns any number of them into one present().
 * create() has to succeed before the other methods are used, and the window stays hidden until
 * reveal().
 */
#include "backends/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "backends/sdl/join_panel_layout.h"
#include "platform/font.h"

namespace ww::sdl {
namespace {

constexpr int openingWidth = 960;
constexpr int openingHeight = 720;
// With a join panel: 16:9, the picture as large as without, the panel at its side.
constexpr int openingWidthWithPanel = 1280;
constexpr const char* windowTitle = "WARENWETTE";

// The largest rectangle of 4:3 centred in an area of this size.
SDL_Rect letterbox(int width, int height) {
    // Compares the proportions by cross-multiplying, without fractions. An area of 1280 by 720 is
    // too wide (3840 against 2880), so the width becomes 960 with 160 left at either side; 800 by
    // 800 is too tall and gives 800 by 600 with 100 above and below. The + 1 and + 2 round the
    // division to the nearest pixel.
    SDL_Rect rect{0, 0, width, height};
    if (width * 3 > height * 4) {
        rect.w = (height * 4 + 1) / 3;
    } else {
        rect.h = (width * 3 + 2) / 4;
    }
    rect.x = (width - rect.w) / 2;
    rect.y = (height - rect.h) / 2;
    return rect;
}

// The picture scaled by whole screen pixels alone, centred in its 4:3 place (so that a join panel
// keeps its room); the place itself where not even one screen pixel per picture pixel fits.
SDL_Rect wholePixelPlace(const SDL_Rect& place) {
    const PixelScale scale = wholePixelScale(place.w, place.h);
    if (scale.across == 0)
        return place;
    const int width = pictureWidth * scale.across, height = pictureHeight * scale.down;
    // What is left over is halved; an odd pixel goes to the right or the bottom.
    return {place.x + (place.w - width) / 2, place.y + (place.h - height) / 2, width, height};
}

// The opening size, leaving room for the window's frame on small screens.
SDL_Rect openingSize(bool withPanel) {
    SDL_Rect size{0, 0, withPanel ? openingWidthWithPanel : openingWidth, openingHeight};
    SDL_Rect usable;
    // If the display's bounds cannot be had, the full opening size stands.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        SDL_Rect fit =
            letterbox(std::min(size.w, usable.w * 9 / 10), std::min(size.h, usable.h * 9 / 10));
        // letterbox() has cut the size to 4:3, so the width is widened again to 16:9 for the
        // panel. With 1366 by 728 usable, nine tenths are 1229 by 655, the letterbox is 873 by
        // 655, and the result is 1164 by 655.
        if (withPanel)
            fit.w = std::min(fit.h * openingWidthWithPanel / openingHeight, usable.w * 9 / 10);
        // The lower bounds apply last, so they hold even where the usable area is smaller.
        size.w = std::max(fit.w, 320);
        size.h = std::max(fit.h, 240);
    }
    return size;
}

// The code's dark modules, as runs along each row.
void addCodeRuns(const JoinCode& join, const PanelLayout& panel, std::vector<SDL_Rect>& runs) {
    // The side includes the quiet zone, so module (0, 0) lies at codeX, codeY and the light margin
    // is part of the area.
    const int side = join.sideWithQuietZone();
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side;) {
            if (!join.darkAt(x, y)) {
                ++x;
                continue;
            }
            // Neighbouring dark modules become one rectangle, which keeps the list short and
            // leaves no seams. With modules of 3 pixels, dark ones from x = 4 to 10 give one
            // rectangle 21 wide, starting 12 right of codeX.
            const int start = x;
            while (x < side && join.darkAt(x, y))
                ++x;
            runs.push_back({panel.codeX + start * panel.module, panel.codeY + y * panel.module,
                            (x - start) * panel.module, panel.module});
        }
    }
}

// The text's font pixels, one square each.
void addTextRuns(const TextLayout& text, std::vector<SDL_Rect>& runs) {
    // All distances are counted in font pixels and multiplied by the scale at the end. Lines are
    // cellSize + 1 apart, so at scale 2 the second line starts (cellSize + 2) * 2 below text.y.
    const int scale = text.scale;
    for (std::size_t line = 0; line < text.lines.size(); ++line) {
        // A font pixel's worth of light above every line.
        const int top = text.y + (static_cast<int>(line) * (cellSize + 1) + 1) * scale;
        for (std::size_t at = 0; at < text.lines[line].size(); ++at) {
            // The cast keeps characters above 127 from becoming negative where char is signed.
            const Glyph& glyph = fontGlyph(static_cast<std::uint8_t>(text.lines[line][at]));
            const int left = text.x + static_cast<int>(at) * cellSize * scale;
            for (int row = 0; row < cellSize; ++row) {
                for (int bit = 0; bit < cellSize; ++bit) {
                    // The highest bit of a glyph's row is its leftmost pixel.
                    if ((glyph[static_cast<std::size_t>(row)] & (0x80 >> bit)) != 0)
                        runs.push_back({left + bit * scale, top + row * scale, scale, scale});
                }
            }
        }
    }
}

// Leaves the draw colour white, so the caller must set its own before drawing anything dark.
void fillLight(SDL_Renderer* renderer, const Area& area) {
    const SDL_Rect light{area.x, area.y, area.w, area.h};
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderFillRect(renderer, &light);
}

}  // namespace

void Destroy::operator()(SDL_Window* window) const {
    SDL_DestroyWindow(window);
}
void Destroy::operator()(SDL_Renderer* renderer) const {
    SDL_DestroyRenderer(renderer);
}
void Destroy::operator()(SDL_Texture* texture) const {
    SDL_DestroyTexture(texture);
}

Window::~Window() {
    // Textures go before their renderer, and the renderer before its window.
    sharpTexture_.reset();
    pictureTexture_.reset();
    renderer_.reset();
    // Set only at the end of a successful create(), so a window that failed half-way does not stop
    // what it never started. The window itself still exists here, as window_ is destroyed after
    // this body.
    if (textInput_)
        SDL_StopTextInput();
}

bool Window::create(std::string& whyNot, bool fullscreen, bool integerScale,
                    std::optional<JoinCode> join) {
    join_ = std::move(join);
    integerScale_ = integerScale;
    // Needs join_ to be set already, since the panel decides the width.
    const SDL_Rect size = openingSize(join_.has_value());
    // Hidden until reveal(). With high DPI allowed, the drawing area may have more pixels than the
    // window's size says, which is why present() asks the renderer for its size.
    window_.reset(SDL_CreateWindow(
        windowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
        SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
            (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0)));
    if (!window_) {
        whyNot = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_.get(), 160, 120);
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1,
                                       SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
    // A software renderer is the second choice where no accelerated one with render targets can be
    // made.
    if (!renderer_)
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer_) {
        whyNot = std::string("cannot draw in a window: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info;
    // If this fails the limits keep their earlier values; present() applies a limit only when it
    // is above zero.
    if (SDL_GetRendererInfo(renderer_.get(), &info) == 0) {
        maxTextureWidth_ = info.max_texture_width;
        maxTextureHeight_ = info.max_texture_height;
    }
    if (!createTextures()) {
        whyNot = std::string("cannot draw in a window: ") + SDL_GetError();
        return false;
    }
    // SDL sends text events only while text input is on, and typed characters reach the key queue
    // through them.
    SDL_StartTextInput();
    textInput_ = true;
    return true;
}

bool Window::createTextures() {
    // Also runs after a device reset, when the old textures are lost. Zeroing the remembered size
    // makes the next resizeSharpTexture() build a new one even if the window's size has not
    // changed.
    sharpTexture_.reset();
    sharpWidth_ = sharpHeight_ = 0;
    pictureTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_STREAMING, pictureWidth,
                                            pictureHeight));
    if (!pictureTexture_)
        return false;
    SDL_SetTextureScaleMode(pictureTexture_.get(), SDL_ScaleModeNearest);
    // The new texture holds no picture yet, so shown_ must be uploaded again.
    textureStale_ = true;
    windowStale_ = true;
    return true;
}

void Window::reveal() {
    SDL_ShowWindow(window_.get());
    SDL_RaiseWindow(window_.get());
    windowStale_ = true;
    // Draws directly instead of waiting for the next presentIfStale(), so the window shows its
    // picture as soon as it appears.
    present();
}

void Window::setPicture(const Picture& picture) {
    // An unchanged picture costs this comparison and neither an upload nor a redraw.
    if (picture == shown_)
        return;
    shown_ = picture;
    textureStale_ = true;
    windowStale_ = true;
}

void Window::setNotice(std::string notice) {
    if (notice == notice_)
        return;
    notice_ = std::move(notice);
    // The picture's texture stays valid, so only the window is redrawn. The notice is part of the
    // panel and shows only when there is a join code.
    windowStale_ = true;
}

void Window::handle(const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // Only marked here: a drag that brings many size events before the next
                // presentIfStale() costs one redraw.
                windowStale_ = true;
                break;
            default:
                break;
        }
    } else if (event.type == SDL_RENDER_TARGETS_RESET) {
        // The sharp texture's contents are lost but not the texture, and present() fills it afresh
        // each time, so a redraw is enough.
        windowStale_ = true;
    } else if (event.type == SDL_RENDER_DEVICE_RESET) {
        createTextures();
    }
}

void Window::presentIfStale() {
    if (windowStale_)
        present();
}

void Window::toggleFullscreen() {
    // The state is read from SDL rather than remembered, so it also holds for a window that
    // create() opened in full screen.
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    windowStale_ = true;
}

void Window::uploadPicture() {
    if (!pictureTexture_)
        return;
    // Built once, on the first upload. Red 1, green 2 and blue 3 give 0xFF010203, with the top
    // byte making the colour opaque.
    static const auto palette = [] {
        std::array<Uint32, colourCount> argb{};
        for (int colour = 0; colour < colourCount; ++colour) {
            const Rgb rgb = colourRgb(colour);
            argb[static_cast<std::size_t>(colour)] =
                0xFF000000u | (Uint32{rgb.red} << 16) | (Uint32{rgb.green} << 8) | rgb.blue;
        }
        return argb;
    }();
    void* pixels = nullptr;
    int pitch = 0;
    // On failure textureStale_ stays set, so the next present() tries again.
    if (SDL_LockTexture(pictureTexture_.get(), nullptr, &pixels, &pitch) != 0)
        return;
    for (int y = 0; y < pictureHeight; ++y) {
        // The pitch counts bytes and may be larger than a row of pixels, so the row's start is
        // found in bytes before the cast.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
        for (int x = 0; x < pictureWidth; ++x)
            row[x] = palette[shown_[pixelIndex(x, y)] & 15];
    }
    SDL_UnlockTexture(pictureTexture_.get());
    textureStale_ = false;
}

void Window::resizeSharpTexture(int width, int height) {
    if (!SDL_RenderTargetSupported(renderer_.get()) ||
        (width == sharpWidth_ && height == sharpHeight_)) {
        return;
    }
    sharpTexture_.reset();
    sharpTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, width, height));
    if (sharpTexture_)
        SDL_SetTextureScaleMode(sharpTexture_.get(), SDL_ScaleModeLinear);
    // Remembered even if the texture could not be made, so that the attempt is not repeated at
    // every redraw of the same size; present() then draws the picture directly.
    sharpWidth_ = width;
    sharpHeight_ = height;
}

void Window::present() {
    if (!renderer_)
        return;
    if (textureStale_)
        uploadPicture();
    SDL_Renderer* renderer = renderer_.get();
    int outputWidth = 0;
    int outputHeight = 0;
    if (SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight) != 0)
        SDL_GetWindowSize(window_.get(), &outputWidth, &outputHeight);
    std::optional<PanelContent> content;
    if (join_)
        content = PanelContent{join_->sideWithQuietZone(), joinCaption, join_->address, notice_};
    // The sizes are raised to at least 1, so a window with no area never gives the layout a zero.
    const WindowLayout layout = layoutWindow(
        std::max(outputWidth, 1), std::max(outputHeight, 1), content, [](const Area& area) {
            const SDL_Rect fit = letterbox(area.w, area.h);
            return Area{area.x + fit.x, area.y + fit.y, fit.w, fit.h};
        });
    SDL_Rect target{layout.picture.x, layout.picture.y, layout.picture.w, layout.picture.h};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    if (integerScale_)
        target = wholePixelPlace(target);
    // Whole-number factors at least as large as the target, so the smooth step only shrinks.
    int width = pictureWidth * std::max(1, (target.w + pictureWidth - 1) / pictureWidth);
    // Rounds up to a whole factor: a target 2.3 times as high as the picture gives 3. The texture
    // limits below are likewise cut down to a whole multiple, so every picture pixel keeps the
    // same size.
    int height = pictureHeight * std::max(1, (target.h + pictureHeight - 1) / pictureHeight);
    if (maxTextureWidth_ > 0)
        width = std::min(width, maxTextureWidth_ / pictureWidth * pictureWidth);
    if (maxTextureHeight_ > 0)
        height = std::min(height, maxTextureHeight_ / pictureHeight * pictureHeight);
    if (!integerScale_)
        resizeSharpTexture(width, height);
    // Two steps: the picture is enlarged with hard edges into the sharp texture, then shrunk
    // smoothly to the target, which keeps pixels even at fractional scales. Whole-pixel mode, or a
    // missing sharp texture, copies straight to the window.
    if (!integerScale_ && sharpTexture_ &&
        SDL_SetRenderTarget(renderer, sharpTexture_.get()) == 0) {
        SDL_RenderCopy(renderer, pictureTexture_.get(), nullptr, nullptr);
        // Drawing must return to the window before the clear, or the clear would wipe the sharp
        // texture just filled.
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, sharpTexture_.get(), nullptr, &target);
    } else {
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, pictureTexture_.get(), nullptr, &target);
    }
    if (layout.panel && layout.address)
        drawJoin(*layout.panel, *layout.address);
    SDL_RenderPresent(renderer);
    windowStale_ = false;
}

// Dark on light, as every reader expects of a code.
void Window::drawJoin(const PanelLayout& panel, const AddressLayout& address) const {
    SDL_Renderer* renderer = renderer_.get();
    // The light areas go first, as the dark runs are painted on top of them.
    fillLight(renderer, panel.light);
    fillLight(renderer, address.light);
    std::vector<SDL_Rect> runs;
    // join_ is dereferenced unchecked; present() asks the layout for a panel only when it holds a
    // code.
    addCodeRuns(*join_, panel, runs);
    addTextRuns(panel.caption, runs);
    addTextRuns(address.text, runs);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    // Code and text share one colour, so all their rectangles go to the renderer in a single call.
    SDL_RenderFillRects(renderer, runs.data(), static_cast<int>(runs.size()));
}

}  // namespace ww::sdl
