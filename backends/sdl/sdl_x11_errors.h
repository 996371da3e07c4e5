#pragma once
// Xlib's errors where SDL draws on X11: the one that SDL's own wake-up can cause is harmless.

namespace ww::sdl {

/// Keeps a BadWindow answer to an event sent to a window already gone from ending the program;
/// every other X error goes to the handler before. Call before SDL's video starts.
void toleratePostToClosedWindow();

}  // namespace ww::sdl
