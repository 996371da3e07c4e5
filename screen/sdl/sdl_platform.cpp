// The window backend. The picture is scaled by whole numbers with nearest-neighbour into an
// intermediate texture and from there smoothly to the window, so every pixel row and column
// comes out equally wide. All waiting happens in SDL's event wait.

#include "screen/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <numbers>
#include <string_view>
#include <vector>

#include "screen/cp437.h"
#include "screen/platform.h"
#include "screen/stop_signals.h"

namespace ww {
namespace {

// 960 by 720 is 4:3 already, so a window of this size shows no bars.
constexpr int openingWidth = 960;
constexpr int openingHeight = 720;
constexpr const char* windowTitle = "WARENWETTE";

// The largest rectangle of 4:3 centred in an area of this size.
SDL_Rect letterbox(int width, int height) {
    // An area of 1920 by 1080 is too wide: the width becomes (4320 + 1) / 3 = 1440 and x = 240.
    // One of 1000 by 1000 is too tall: the height becomes 3002 / 4 = 750 and y = 125. The added 1
    // and 2 round to the nearest pixel.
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

// The extended key an editing key stands for, without modifiers.
std::optional<std::uint8_t> editingScan(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_HOME:
            return scan::home;
        case SDLK_END:
            return scan::end;
        case SDLK_PAGEUP:
            return scan::pageUp;
        case SDLK_PAGEDOWN:
            return scan::pageDown;
        case SDLK_INSERT:
            return scan::insert;
        case SDLK_DELETE:
            return scan::del;
        case SDLK_UP:
            return scan::up;
        case SDLK_DOWN:
            return scan::down;
        case SDLK_LEFT:
            return scan::left;
        case SDLK_RIGHT:
            return scan::right;
        default:
            return std::nullopt;
    }
}

// The editing key on the number pad when Num Lock is off (with it on, the pad types digits).
std::optional<std::uint8_t> keypadScan(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_KP_7:
            return scan::home;
        case SDLK_KP_1:
            return scan::end;
        case SDLK_KP_9:
            return scan::pageUp;
        case SDLK_KP_3:
            return scan::pageDown;
        case SDLK_KP_0:
            return scan::insert;
        case SDLK_KP_PERIOD:
            return scan::del;
        case SDLK_KP_8:
            return scan::up;
        case SDLK_KP_2:
            return scan::down;
        case SDLK_KP_4:
            return scan::left;
        case SDLK_KP_6:
            return scan::right;
        default:
            return std::nullopt;
    }
}

// Left, Right and End have codes of their own with Ctrl; other scan codes pass through unchanged,
// so Ctrl with Home counts as plain Home.
std::uint8_t withCtrl(std::uint8_t scanCode) {
    switch (scanCode) {
        case scan::left:
            return scan::ctrlLeft;
        case scan::right:
            return scan::ctrlRight;
        case scan::end:
            return scan::ctrlEnd;
        default:
            return scanCode;
    }
}

// Relies on F1 to F10 being consecutive both in SDL's key codes and in the scan codes: F3 becomes
// scan::f1 + 2. F11 and F12 lie outside that run.
std::optional<std::uint8_t> functionScan(SDL_Keycode sym) {
    if (sym >= SDLK_F1 && sym <= SDLK_F10)
        return static_cast<std::uint8_t>(scan::f1 + (sym - SDLK_F1));
    if (sym == SDLK_F11)
        return scan::f11;
    if (sym == SDLK_F12)
        return scan::f12;
    return std::nullopt;
}

// Runs the window, the keyboard queue and the beep from the thread that calls it. SDL events are
// taken in only while the game calls show(), a key function or hold(); these go through
// drainEvents(), which queues keys, repaints what is stale and closes a finished beep. A wish to
// end is only noted there and becomes a ProgramEnd exception in endIfAsked().
class SdlPlatform final : public Platform {
  public:
    SdlPlatform() = default;
    // Also cleans up after a start() that failed halfway, since close() checks what exists.
    ~SdlPlatform() override { close(); }
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    bool start(std::string& whyNot);

    void open() override;
    void close() override;
    void show(const ScreenView& view, ShowMoment moment) override;
    std::optional<Key> pollKey() override;
    Key waitKey() override;
    void discardTypedKeys() override;
    int centisecondsSinceMidnight() override;
    void beep() override;
    void hold(std::chrono::milliseconds duration) override;

  private:
    void handle(const SDL_Event& event);
    void onKeyDown(const SDL_KeyboardEvent& key);
    void onText(const char* utf8);
    void flushKeypadKey();
    void drainEvents();
    void waitForEvent(Uint64 deadline);
    void endIfAsked();
    bool createTextures();
    void destroyTextures();
    void uploadPicture();
    void present();
    void toggleFullscreen();
    bool openAudio();
    void stopBeepWhenDone(Uint64 now);

    std::unique_ptr<StopSignalThread> endSignals_;
    Uint32 endEventType_ = 0;
    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* pictureTexture_ = nullptr;
    // The enlarged intermediate picture; null where render targets do not work, and present() then
    // draws directly.
    SDL_Texture* sharpTexture_ = nullptr;
    // The size last tried for sharpTexture_, kept even when creating it failed, so that present()
    // does not try again for each repaint at the same size.
    int sharpWidth_ = 0;
    int sharpHeight_ = 0;
    int maxTextureWidth_ = 0;
    int maxTextureHeight_ = 0;

    // A copy of the last picture shown, from which the texture can be filled again without the
    // game's help.
    Picture shown_{};
    // Set when pictureTexture_ no longer matches shown_; windowStale_ asks for a repaint. A new
    // picture sets both, a resize only the second.
    bool textureStale_ = true;
    bool windowStale_ = true;
    Uint64 flashShownAt_ = 0;  // when the last flash was shown, until its hold begins

    std::deque<Key> keys_;
    bool swallowText_ = false;      // the key press was taken from its key event already
    std::optional<Key> keypadKey_;  // a pad key that counts only if it types no text
    bool endAsked_ = false;

    bool audioStarted_ = false;
    bool audioBroken_ = false;     // no sound here: beeps stay silent
    SDL_AudioDeviceID audio_ = 0;  // open only while a beep sounds
    // The sample rate tone_ was computed for; 0 before the first beep.
    int toneRate_ = 0;
    std::vector<Sint16> tone_;
    // The tick at which to look whether the beep is over; 0 when there is nothing to look for.
    Uint64 beepEnds_ = 0;
};

// The steps build on each other: hints, stop signals, video, window, renderer, textures. On
// failure whyNot holds the reason, and what was already created stays for close() to release.
bool SdlPlatform::start(std::string& whyNot) {
    std::string displayNamed;  // the display asked for, to name it when it cannot be opened
#if defined(__unix__) && !defined(__APPLE__)
    // An unset variable and an empty one count the same.
    const auto valueOf = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value != nullptr ? value : "");
    };
    // A driver named in the environment takes precedence; the choice below is then skipped.
    if (valueOf("SDL_VIDEODRIVER").empty()) {
        const std::string x11 = valueOf("DISPLAY");
        const std::string wayland = valueOf("WAYLAND_DISPLAY");
        if (x11.empty() && wayland.empty()) {
            whyNot = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
            return false;
        }
        // Only drivers that show a window; SDL would otherwise fall back to an invisible one.
        std::string drivers;
        if (!x11.empty()) {
            drivers = "x11";
            displayNamed = "DISPLAY=" + x11;
        }
        // With both displays set the list is "x11,wayland", so X11 is tried first, and the error
        // text names both.
        if (!wayland.empty()) {
            drivers += drivers.empty() ? "wayland" : ",wayland";
            displayNamed += (displayNamed.empty() ? "" : " or ") + ("WAYLAND_DISPLAY=" + wayland);
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
#endif
    // SIGINT and SIGTERM are left to StopSignalThread; SDL would otherwise install handlers of its
    // own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL holds off the screen saver by default; here it may come on as usual.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_APP_NAME, "WARENWETTE");
    // Must be registered before the signal thread is made, because the callback captures the
    // number by value.
    endEventType_ = SDL_RegisterEvents(1);
    // Before SDL starts threads of its own, so that they leave the signals to this one; the
    // posted event wakes the event wait without any race.
    endSignals_ = std::make_unique<StopSignalThread>([type = endEventType_] {
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    });
    // Video only: the joystick subsystem would bring polling back, audio starts on its own.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        whyNot = displayNamed.empty() ? std::string("cannot start the display: ")
                                      : "cannot open a window on " + displayNamed + ": ";
        whyNot += SDL_GetError();
        return false;
    }
    videoStarted_ = true;

    int width = openingWidth;
    int height = openingHeight;
    SDL_Rect usable;
    // A usable area of 800 by 600 gives 720 by 540 after the nine tenths, already 4:3. The lower
    // bounds of 320 and 240 apply after the fitting.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // Leave room for the window's frame on small screens.
        const SDL_Rect fit =
            letterbox(std::min(width, usable.w * 9 / 10), std::min(height, usable.h * 9 / 10));
        width = std::max(fit.w, 320);
        height = std::max(fit.h, 240);
    }
    // Stays hidden until open(), so a failure in the steps below shows the player no empty window.
    // With high DPI allowed, the drawing area can have more pixels than the window's nominal size,
    // which is why present() asks the renderer for it.
    window_ =
        SDL_CreateWindow(windowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        whyNot = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 160, 120);
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    // Without an accelerated renderer that can draw into textures, the software one serves.
    if (renderer_ == nullptr)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) {
        whyNot = std::string("cannot draw in a window: ") + SDL_GetError();
        return false;
    }
    // If the query fails the limits stay 0, which present() takes as no known limit.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        maxTextureWidth_ = info.max_texture_width;
        maxTextureHeight_ = info.max_texture_height;
    }
    if (!createTextures()) {
        whyNot = std::string("cannot draw in a window: ") + SDL_GetError();
        return false;
    }
    // Ordinary characters arrive only as text input events, so onText() depends on this call.
    SDL_StartTextInput();
    return true;
}

// Makes only the picture's own texture; the intermediate one depends on the window's size and is
// left to present(). The new texture has no defined content yet, hence both stale flags.
bool SdlPlatform::createTextures() {
    pictureTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, pictureWidth, pictureHeight);
    if (pictureTexture_ == nullptr)
        return false;
    SDL_SetTextureScaleMode(pictureTexture_, SDL_ScaleModeNearest);
    textureStale_ = true;
    windowStale_ = true;
    return true;
}

// Clearing the remembered size as well makes present() build a new intermediate texture even if
// the window has kept its size.
void SdlPlatform::destroyTextures() {
    if (sharpTexture_ != nullptr)
        SDL_DestroyTexture(sharpTexture_);
    if (pictureTexture_ != nullptr)
        SDL_DestroyTexture(pictureTexture_);
    sharpTexture_ = nullptr;
    pictureTexture_ = nullptr;
    sharpWidth_ = sharpHeight_ = 0;
}

void SdlPlatform::open() {
    if (window_ == nullptr)
        return;
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    windowStale_ = true;
    present();
}

// Takes things down in reverse order of dependence: textures before their renderer, the renderer
// before its window, the window before the video subsystem. Each member is reset as it goes, so
// the later call from the destructor finds nothing left to release.
void SdlPlatform::close() {
    if (audio_ != 0)
        SDL_CloseAudioDevice(audio_);
    audio_ = 0;
    beepEnds_ = 0;
    if (audioStarted_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted_ = false;
    if (renderer_ != nullptr) {
        destroyTextures();
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (window_ != nullptr) {
        SDL_StopTextInput();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        videoStarted_ = false;
    }
    endSignals_.reset();
}

void SdlPlatform::uploadPicture() {
    if (pictureTexture_ == nullptr)
        return;
    // Built once, at the first upload, as opaque ARGB to match the texture's format: red 170,
    // green 85, blue 0 would become 0xFFAA5500.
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
    // On failure textureStale_ stays set, so the next repaint tries the upload again.
    if (SDL_LockTexture(pictureTexture_, nullptr, &pixels, &pitch) != 0)
        return;
    for (int y = 0; y < pictureHeight; ++y) {
        // The pitch counts bytes and may be larger than the pixels of a row need, so the row's
        // start is computed in bytes before the cast.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
        for (int x = 0; x < pictureWidth; ++x)
            row[x] = palette[shown_[pixelIndex(x, y)] & 15];
    }
    SDL_UnlockTexture(pictureTexture_);
    textureStale_ = false;
}

void SdlPlatform::present() {
    if (renderer_ == nullptr)
        return;
    if (textureStale_)
        uploadPicture();
    int outputWidth = 0;
    int outputHeight = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight) != 0) {
        SDL_GetWindowSize(window_, &outputWidth, &outputHeight);
    }
    // At least one pixel each way, so that a window without area gives no empty rectangle to the
    // sums below.
    const SDL_Rect target = letterbox(std::max(outputWidth, 1), std::max(outputHeight, 1));
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);

    // Whole-number factors at least as large as the target, so the smooth step only shrinks.
    int width = pictureWidth * std::max(1, (target.w + pictureWidth - 1) / pictureWidth);
    // Rounds the factor up: for 200 picture rows and a target of 720, (720 + 199) / 200 = 4,
    // giving 800 rows to shrink from.
    int height = pictureHeight * std::max(1, (target.h + pictureHeight - 1) / pictureHeight);
    if (maxTextureWidth_ > 0)
        width = std::min(width, maxTextureWidth_ / pictureWidth * pictureWidth);
    if (maxTextureHeight_ > 0) {
        // Rounds down to a whole multiple that still fits the renderer: a limit of 2048 with 200
        // rows allows 2000. The target may then be larger than the texture, and the last step
        // enlarges a little.
        height = std::min(height, maxTextureHeight_ / pictureHeight * pictureHeight);
    }
    if (SDL_RenderTargetSupported(renderer_) && (width != sharpWidth_ || height != sharpHeight_)) {
        if (sharpTexture_ != nullptr)
            SDL_DestroyTexture(sharpTexture_);
        sharpTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, width, height);
        // Linear filtering applies when this texture is copied to the window; the enlargement into
        // it uses the picture texture's nearest mode.
        if (sharpTexture_ != nullptr)
            SDL_SetTextureScaleMode(sharpTexture_, SDL_ScaleModeLinear);
        sharpWidth_ = width;
        sharpHeight_ = height;
    }
    if (sharpTexture_ != nullptr && SDL_SetRenderTarget(renderer_, sharpTexture_) == 0) {
        // Fills the whole intermediate texture, so it needs no clearing first.
        SDL_RenderCopy(renderer_, pictureTexture_, nullptr, nullptr);
        // Back to the window before the clear, which paints the bars black; otherwise the clear
        // and the last copy would still go into the texture.
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, sharpTexture_, nullptr, &target);
    } else {
        // Without the intermediate texture the picture is scaled straight to the window by
        // nearest-neighbour, and rows or columns may differ in width by a pixel.
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, pictureTexture_, nullptr, &target);
    }
    SDL_RenderPresent(renderer_);
    windowStale_ = false;
}

void SdlPlatform::show(const ScreenView& view, ShowMoment moment) {
    // An unchanged picture costs neither an upload nor a repaint.
    if (view.picture != shown_) {
        shown_ = view.picture;
        textureStale_ = true;
        windowStale_ = true;
    }
    drainEvents();  // presents what is stale, after taking in a resize that came meanwhile
    // Read after the repaint, so that hold() counts from when the flash was on the screen. Another
    // moment clears a flash that was not held.
    flashShownAt_ = moment == ShowMoment::flash ? SDL_GetTicks64() : 0;
}

void SdlPlatform::toggleFullscreen() {
    // Desktop fullscreen leaves the display's mode alone; present() does the fitting to the new
    // size.
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    windowStale_ = true;
}

// Sorts a key press into one of three ways: keys without text and chords are queued here, pad keys
// are held back in keypadKey_, and the rest is left to the text event that onText() receives.
void SdlPlatform::onKeyDown(const SDL_KeyboardEvent& key) {
    // A chord that brought no text must not swallow the text of the next key.
    swallowText_ = false;
    flushKeypadKey();
    const SDL_Keycode sym = key.keysym.sym;
    const Uint16 mod = key.keysym.mod;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool alt = (mod & KMOD_ALT) != 0;
    const auto take = [this](Key k) { keys_.push_back(k); };

    if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) {
        if (alt) {
            // Key repeat is ignored, or holding Alt+Enter down would switch back and forth.
            if (key.repeat == 0)
                toggleFullscreen();
        } else {
            take(characterKey(ctrl ? keyCode::ctrlEnter : keyCode::enter));
        }
        return;
    }
    if (sym == SDLK_BACKSPACE)
        return take(characterKey(keyCode::backspace));
    if (sym == SDLK_TAB)
        return take(characterKey(keyCode::tab));
    if (sym == SDLK_ESCAPE)
        return take(characterKey(keyCode::escape));
    // Counts only with Ctrl, as Ctrl+Break; alone it does nothing.
    if (sym == SDLK_PAUSE) {
        if (ctrl)
            take(ctrlBreakKey);
        return;
    }
    if (auto scanCode = editingScan(sym))
        return take(extendedKey(ctrl ? withCtrl(*scanCode) : *scanCode));
    if (auto scanCode = keypadScan(sym); scanCode && (mod & KMOD_NUM) == 0) {
        // Kept back until it is clear that the key typed no digit after all.
        keypadKey_ = extendedKey(ctrl ? withCtrl(*scanCode) : *scanCode);
        return;
    }
    if (auto scanCode = functionScan(sym))
        return take(extendedKey(*scanCode));
    if (sym >= SDLK_a && sym <= SDLK_z) {
        const char letter = static_cast<char>('A' + (sym - SDLK_a));
        // Ctrl with Alt is AltGr on some systems: it types a character, which text input brings.
        if (ctrl && !alt) {
            // Some systems also send a text event for a chord; swallowText_ makes onText() drop
            // it, so the key is not queued twice.
            take(ctrlKey(letter));
            swallowText_ = true;
        } else if ((mod & KMOD_LALT) != 0 && !ctrl && (mod & KMOD_MODE) == 0) {
            // Only the left Alt key makes this chord, and not while Ctrl or the AltGr mode is on,
            // since those may be typing a character. Alt+W becomes the scan code one above Alt+Q.
            take(extendedKey(altLetterScan(letter)));
            swallowText_ = true;
        }
    }
}

// Called once it is certain that no text belongs to the held pad key: at the next event that is
// not text, or when SDL's queue has run empty.
void SdlPlatform::flushKeypadKey() {
    if (keypadKey_)
        keys_.push_back(*keypadKey_);
    keypadKey_.reset();
}

void SdlPlatform::onText(const char* utf8) {
    // Text came after all, so the pad key typed a character and does not count as an editing key.
    keypadKey_.reset();
    if (swallowText_) {
        swallowText_ = false;
        return;
    }
    // One event can carry several characters, each of one or more bytes: for "é" the first byte is
    // incomplete and the second completes it.
    Utf8Decoder decoder;
    for (const char* at = utf8; *at != '\0'; ++at) {
        const auto status = decoder.feed(static_cast<std::uint8_t>(*at));
        if (status == Utf8Decoder::Status::incomplete)
            continue;
        std::optional<Key> key;
        if (status == Utf8Decoder::Status::complete)
            key = typedCharacterKey(decoder.character());
        if (key) {
            keys_.push_back(*key);
        } else {
            // A character without a key code, or a malformed byte sequence, is answered with a
            // beep and queues nothing.
            beep();
        }
    }
}

void SdlPlatform::handle(const SDL_Event& event) {
    // Text events are left out because they decide in onText() whether the held pad key counts.
    if (event.type != SDL_TEXTINPUT && event.type != SDL_TEXTEDITING)
        flushKeypadKey();
    // The number is only known at run time, so it cannot be a case of the switch.
    if (event.type == endEventType_) {
        endAsked_ = true;
        return;
    }
    switch (event.type) {
        case SDL_QUIT:
            endAsked_ = true;
            break;
        case SDL_KEYDOWN:
            onKeyDown(event.key);
            break;
        case SDL_TEXTINPUT:
            onText(event.text.text);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    endAsked_ = true;
                    break;
                // The texture still holds the picture in these cases; only the window needs
                // painting.
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    windowStale_ = true;
                    break;
                default:
                    break;
            }
            break;
        // Drawn-into textures have lost their content, but present() fills the intermediate one
        // anew at each repaint, so a repaint is enough.
        case SDL_RENDER_TARGETS_RESET:
            windowStale_ = true;
            break;
        // Here all textures are lost. The new one is filled from shown_ at the next repaint.
        case SDL_RENDER_DEVICE_RESET:
            destroyTextures();
            createTextures();
            break;
        default:
            break;
    }
}

// Ends the run by an exception out of a key function or hold(). The request stays set, so later
// calls throw as well. The signal thread is asked directly too, so the end does not hang on its
// posted event.
void SdlPlatform::endIfAsked() {
    if (endAsked_ || (endSignals_ && endSignals_->received()))
        throw ProgramEnd{0};
}

void SdlPlatform::drainEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        handle(event);
    // The queue is empty, so a held pad key has had its chance to bring text.
    flushKeypadKey();
    // Painting once after the whole queue keeps a burst of resize events down to one repaint.
    if (windowStale_)
        present();
    stopBeepWhenDone(SDL_GetTicks64());
}

// Sleeps until one event, the deadline or the end of a beep, whichever is first; a deadline of 0
// means none. At tick 1000, with a deadline of 5000 and beepEnds_ at 1150, it waits 150 ms. It may
// return early, so callers loop and check their own condition.
void SdlPlatform::waitForEvent(Uint64 deadline) {
    const Uint64 now = SDL_GetTicks64();
    if (beepEnds_ != 0)
        deadline = deadline == 0 ? beepEnds_ : std::min(deadline, beepEnds_);
    SDL_Event event;
    int got = 0;
    if (deadline == 0) {
        got = SDL_WaitEvent(&event);
    } else if (deadline > now) {
        // The cap keeps the wait within an int; a longer one is resumed by the caller's loop.
        got = SDL_WaitEventTimeout(&event,
                                   static_cast<int>(std::min<Uint64>(deadline - now, 1 << 30)));
    }
    if (got != 0)
        handle(event);
}

std::optional<Key> SdlPlatform::pollKey() {
    drainEvents();
    // A request to end goes before keys still queued.
    endIfAsked();
    if (keys_.empty())
        return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
}

Key SdlPlatform::waitKey() {
    for (;;) {
        drainEvents();
        endIfAsked();
        if (!keys_.empty()) {
            const Key key = keys_.front();
            keys_.pop_front();
            return key;
        }
        // Draining has to come before this wait: it shows the current picture and takes keys that
        // have already arrived.
        waitForEvent(0);
    }
}

void SdlPlatform::discardTypedKeys() {
    // Takes in what SDL still has queued first, or keys typed before this call would turn up after
    // the clearing.
    drainEvents();
    endIfAsked();
    keys_.clear();
}

// Keys pressed meanwhile are queued for later and do not shorten the hold. A flash shown at tick
// 5000 and held for 200 ms ends at 5200, even if this call comes at 5050.
void SdlPlatform::hold(std::chrono::milliseconds duration) {
    // A flash is held from the moment it was shown, not from whenever this call comes.
    const Uint64 start = flashShownAt_ != 0 ? flashShownAt_ : SDL_GetTicks64();
    // One flash's time serves one hold; a second hold in a row counts from its own call.
    flashShownAt_ = 0;
    const Uint64 deadline = start + static_cast<Uint64>(std::max<long long>(duration.count(), 0));
    for (;;) {
        drainEvents();
        endIfAsked();
        if (SDL_GetTicks64() >= deadline)
            return;
        waitForEvent(deadline);
    }
}

int SdlPlatform::centisecondsSinceMidnight() {
    return localCentisecondsSinceMidnight();
}

// A failure at either step sets audioBroken_, after which beep() does not try again.
bool SdlPlatform::openAudio() {
    if (!audioStarted_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            audioBroken_ = true;
            return false;
        }
        audioStarted_ = true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    SDL_AudioSpec got{};
    // Only the rate may differ from what was asked; SDL converts the other properties. The tone is
    // therefore computed for the rate received.
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (audio_ == 0) {
        audioBroken_ = true;
        return false;
    }
    // The samples are kept after the device closes and computed again only when the rate changes.
    if (got.freq != toneRate_) {
        // 90 ms at 880 Hz, quiet, with soft edges so that it does not click.
        toneRate_ = got.freq;
        // At 48000 samples a second the tone has 4320 samples and each edge 384, so the envelope
        // is 0.5 at sample 192.
        const int length = toneRate_ * 90 / 1000;
        const int edge = toneRate_ * 8 / 1000;
        tone_.resize(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i) {
            const double envelope = std::min(
                {1.0, static_cast<double>(i) / edge, static_cast<double>(length - i) / edge});
            const double wave = std::sin(2.0 * std::numbers::pi * 880.0 * i / toneRate_);
            tone_[static_cast<std::size_t>(i)] = static_cast<Sint16>(4000.0 * envelope * wave);
        }
    }
    return true;
}

void SdlPlatform::beep() {
    if (audioBroken_)
        return;
    if (audio_ == 0 && !openAudio())
        return;
    // A new beep replaces one still sounding instead of queueing up behind it.
    SDL_ClearQueuedAudio(audio_);
    SDL_QueueAudio(audio_, tone_.data(), static_cast<Uint32>(tone_.size() * sizeof(Sint16)));
    // A newly opened device is paused and plays nothing before this.
    SDL_PauseAudioDevice(audio_, 0);
    // The 90 ms of tone plus some time for the device to play out its buffer. waitForEvent() wakes
    // at this tick even if no event comes.
    beepEnds_ = SDL_GetTicks64() + 150;
}

void SdlPlatform::stopBeepWhenDone(Uint64 now) {
    // Even a paused device keeps a thread busy, so it is closed once the tone has played.
    if (beepEnds_ == 0 || now < beepEnds_)
        return;
    beepEnds_ = 0;
    if (audio_ == 0)
        return;
    // If samples are still queued, the check is put off by 50 ms so that the tone is not cut
    // short.
    if (SDL_GetQueuedAudioSize(audio_) == 0) {
        SDL_CloseAudioDevice(audio_);
        audio_ = 0;
    } else {
        beepEnds_ = now + 50;
    }
}

}  // namespace

// On failure the half-started platform is destroyed here, which releases whatever start() had
// made. On success the window exists but stays hidden until open().
std::unique_ptr<Platform> createWindowPlatform(std::string& whyNot) {
    auto platform = std::make_unique<SdlPlatform>();
    if (!platform->start(whyNot))
        return nullptr;
    return platform;
}

}  // namespace ww
