// The window backend: SDL's events become keys and the end of a run, and all waiting happens
// in SDL's event wait.

#include "backends/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backends/sdl/sdl_beep.h"
#include "backends/sdl/sdl_keys.h"
#include "backends/sdl/sdl_window.h"
#include "backends/sdl/sdl_x11_errors.h"
#include "backends/shared/key_mailbox.h"
#include "backends/shared/local_clock.h"
#include "backends/shared/stop_signals.h"
#include "platform/platform.h"

namespace ww {
namespace {

// SDL's video, running from start() until the platform is closed.
class Video {
  public:
    Video() = default;
    ~Video() { stop(); }
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    bool start() { return started_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }
    void stop() {
        if (!started_)
            return;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        started_ = false;
    }

  private:
    bool started_ = false;
};

// Only video drivers that show a window: SDL would otherwise fall back to an invisible one.
// Returns the display asked for, to name it when it cannot be opened; false when there is none.
bool chooseVideoDrivers(std::string& displayNamed, std::string& whyNot) {
#if defined(__unix__) && !defined(__APPLE__)
    const auto valueOf = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value != nullptr ? value : "");
    };
    if (!valueOf("SDL_VIDEODRIVER").empty())
        return true;
    const std::string x11 = valueOf("DISPLAY");
    const std::string wayland = valueOf("WAYLAND_DISPLAY");
    if (x11.empty() && wayland.empty()) {
        whyNot = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    std::string drivers;
    if (!x11.empty()) {
        drivers = "x11";
        displayNamed = "DISPLAY=" + x11;
    }
    if (!wayland.empty()) {
        drivers += drivers.empty() ? "wayland" : ",wayland";
        displayNamed += (displayNamed.empty() ? "" : " or ") + ("WAYLAND_DISPLAY=" + wayland);
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
#else
    (void)displayNamed;
    (void)whyNot;
#endif
    return true;
}

class SdlPlatform final : public Platform {
  public:
    explicit SdlPlatform(WindowSettings settings) : settings_(std::move(settings)) {}
    ~SdlPlatform() override { close(); }
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    bool start(std::string& whyNot);

    void open() override;
    void close() override;
    void present(const ScreenView& view, PresentMoment moment) override;
    std::optional<Key> pollKey() override;
    Key waitKey() override;
    void discardTypedKeys() override;
    int centisecondsSinceMidnight() override;
    void beep() override;
    void hold(std::chrono::milliseconds duration) override;
    KeyInbox* keyInbox() override { return &mailbox_; }

  private:
    void handle(const SDL_Event& event);
    void takeDeliveredKeys();
    void paste();
    void drainEvents();
    void waitForEvent(Uint64 deadline);
    void endIfAsked();

    std::unique_ptr<StopSignalThread> stopSignals_;
    Uint32 stopEventType_ = 0;
    Uint32 deliveryEventType_ = 0;
    // Keys delivered from other threads, until the event that woke the wait brings them in;
    // SDL's event queue may be pushed to from any thread.
    KeyMailbox mailbox_{[this] {
        SDL_Event event{};
        event.type = deliveryEventType_;
        SDL_PushEvent(&event);
    }};
    Video video_;
    std::unique_ptr<sdl::Window> window_;
    sdl::Beep beep_;
    sdl::KeyTranslator keys_;
    Uint64 flashShownAt_ = 0;  // when the last flash was shown, until its hold begins
    bool endAsked_ = false;
    WindowSettings settings_;
};

bool SdlPlatform::start(std::string& whyNot) {
    std::string displayNamed;
    if (!chooseVideoDrivers(displayNamed, whyNot))
        return false;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_APP_NAME, "WARENWETTE");
    stopEventType_ = SDL_RegisterEvents(2);
    deliveryEventType_ = stopEventType_ + 1;
    // Before SDL starts threads of its own, so that they leave the signals to this one; the
    // posted event wakes the event wait without any race.
    stopSignals_ = std::make_unique<StopSignalThread>([type = stopEventType_] {
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    });
    sdl::toleratePostToClosedWindow();
    // Video only: the joystick subsystem would bring polling back, audio starts on its own.
    if (!video_.start()) {
        whyNot = displayNamed.empty() ? std::string("cannot start the display: ")
                                      : "cannot open a window on " + displayNamed + ": ";
        whyNot += SDL_GetError();
        return false;
    }
    window_ = std::make_unique<sdl::Window>();
    if (!window_->create(whyNot, settings_.fullscreen, settings_.integerScale, settings_.join))
        return false;
    mailbox_.open();
    return true;
}

void SdlPlatform::open() {
    if (window_)
        window_->reveal();
}

void SdlPlatform::close() {
    mailbox_.close();
    beep_.close();
    window_.reset();
    video_.stop();
    stopSignals_.reset();
}

void SdlPlatform::present(const ScreenView& view, PresentMoment moment) {
    if (window_)
        window_->setPicture(view.picture);
    drainEvents();  // presents what is stale, after taking in a resize that came meanwhile
    flashShownAt_ = moment == PresentMoment::flash ? SDL_GetTicks64() : 0;
}

void SdlPlatform::handle(const SDL_Event& event) {
    if (event.type != SDL_TEXTINPUT && event.type != SDL_TEXTEDITING)
        keys_.settle();
    if (event.type == stopEventType_ || event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
        endAsked_ = true;
    } else if (event.type == deliveryEventType_) {
        takeDeliveredKeys();
    } else if (event.type == SDL_KEYDOWN) {
        const SDL_Keysym& key = event.key.keysym;
        const sdl::PressAction action = keys_.press({key.sym, key.mod, event.key.repeat != 0});
        if (action == sdl::PressAction::fullscreen && window_)
            window_->toggleFullscreen();
        if (action == sdl::PressAction::paste)
            paste();
    } else if (event.type == SDL_TEXTINPUT) {
        for (int refused = keys_.text(event.text.text); refused > 0; --refused)
            beep();
    } else if (window_) {
        window_->handle(event);
    }
}

// The clipboard's text is queued as typed keys at once, so the whole paste is one burst: one
// update of the picture and one beep, however long it is.
void SdlPlatform::paste() {
    char* text = SDL_GetClipboardText();
    if (text == nullptr)
        return;
    const int refused = keys_.paste(text);
    SDL_free(text);
    if (refused > 0)
        beep();
}

void SdlPlatform::takeDeliveredKeys() {
    keys_.queue(mailbox_.take());
    if (std::optional<std::string> notice = mailbox_.takeNotice(); notice && window_)
        window_->setNotice(std::move(*notice));
}

void SdlPlatform::endIfAsked() {
    if (endAsked_ || (stopSignals_ && stopSignals_->received()))
        throw ProgramEnd(0, "the window was closed or a stop signal came");
}

void SdlPlatform::drainEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        handle(event);
    keys_.settle();
    takeDeliveredKeys();  // also those whose wake-up found SDL's queue full
    if (window_)
        window_->presentIfStale();
    beep_.finishBy(SDL_GetTicks64());
}

void SdlPlatform::waitForEvent(Uint64 deadline) {
    const Uint64 now = SDL_GetTicks64();
    if (const Uint64 beepEnds = beep_.endsAt(); beepEnds != 0)
        deadline = deadline == 0 ? beepEnds : std::min(deadline, beepEnds);
    SDL_Event event;
    int got = 0;
    if (deadline == 0) {
        got = SDL_WaitEvent(&event);
    } else if (deadline > now) {
        got = SDL_WaitEventTimeout(&event,
                                   static_cast<int>(std::min<Uint64>(deadline - now, 1 << 30)));
    }
    if (got != 0)
        handle(event);
}

std::optional<Key> SdlPlatform::pollKey() {
    // Keys still queued were typed before anything the display could bring now, so a burst (a
    // paste) is taken without asking the display once for each key.
    endIfAsked();
    if (auto key = keys_.take())
        return key;
    drainEvents();
    endIfAsked();
    return keys_.take();
}

Key SdlPlatform::waitKey() {
    for (;;) {
        if (auto key = pollKey())
            return *key;
        waitForEvent(0);
    }
}

void SdlPlatform::discardTypedKeys() {
    drainEvents();
    endIfAsked();
    keys_.clear();
}

void SdlPlatform::hold(std::chrono::milliseconds duration) {
    // A flash is held from the moment it was shown, not from whenever this call comes.
    const Uint64 start = flashShownAt_ != 0 ? flashShownAt_ : SDL_GetTicks64();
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

void SdlPlatform::beep() {
    beep_.sound();
}

}  // namespace

std::unique_ptr<Platform> createWindowPlatform(std::string& whyNot,
                                               const WindowSettings& settings) {
    auto platform = std::make_unique<SdlPlatform>(settings);
    if (!platform->start(whyNot))
        return nullptr;
    return platform;
}

}  // namespace ww
