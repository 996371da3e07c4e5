#pragma once
// The game's window and how its picture is presented: scaled by whole numbers with
// nearest-neighbour into an intermediate texture and from there smoothly to the window, so
// every pixel row and column comes out equally wide, letterboxed at 4:3; or, when asked, by whole
// screen pixels alone, every picture pixel the same number of them.

#include <memory>
#include <optional>
#include <string>

#include "platform/join_code.h"
#include "platform/picture.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace ww::sdl {

struct AddressLayout;
struct PanelLayout;

/// Destroys an SDL window, renderer or texture.
struct Destroy {
    void operator()(SDL_Window* window) const;
    void operator()(SDL_Renderer* renderer) const;
    void operator()(SDL_Texture* texture) const;
};
/// An SDL window, renderer or texture with its owner.
template <typename Handle>
using Owned = std::unique_ptr<Handle, Destroy>;

/// The window, with text input on while it exists. Needs SDL's video running.
class Window {
  public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens the window, hidden (fullscreen when asked), with its renderer, and wider when it
    /// shows a join code beside the picture; false and a one-line reason when it cannot. With
    /// integerScale the picture is scaled by whole pixels only, letterboxed.
    bool create(std::string& whyNot, bool fullscreen = false, bool integerScale = false,
                std::optional<JoinCode> join = std::nullopt);
    /// Shows the window in front and draws it.
    void reveal();
    /// Takes the picture to show; the window goes stale when it changed.
    void setPicture(const Picture& picture);
    /// Takes the line to show under the join code's caption (code page 437; empty for none); the
    /// window goes stale when it changed.
    void setNotice(std::string notice);
    /// Takes in a window or render event that affects what is shown.
    void handle(const SDL_Event& event);
    /// Draws the window again when anything made it stale.
    void presentIfStale();
    /// Switches between the window and the full screen.
    void toggleFullscreen();

  private:
    bool createTextures();
    void uploadPicture();
    void resizeSharpTexture(int width, int height);
    void present();
    void drawJoin(const PanelLayout& panel, const AddressLayout& address) const;

    Owned<SDL_Window> window_;
    Owned<SDL_Renderer> renderer_;
    Owned<SDL_Texture> pictureTexture_;
    Owned<SDL_Texture> sharpTexture_;
    int sharpWidth_ = 0;
    int sharpHeight_ = 0;
    int maxTextureWidth_ = 0;
    int maxTextureHeight_ = 0;
    bool textInput_ = false;
    bool integerScale_ = false;
    std::optional<JoinCode> join_;
    std::string notice_;

    Picture shown_{};
    bool textureStale_ = true;
    bool windowStale_ = true;
};

}  // namespace ww::sdl
