#include "backends/sdl/sdl_x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

namespace ww::sdl {
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
ErrorHandler previousHandler = nullptr;

// SDL wakes its own event wait with an event sent to the window on a second connection. When
// the window closes meanwhile, the X server may take the close first and answer that event
// with BadWindow, on which Xlib's default handler ends the program with status 1.
int ignorePostToClosedWindow(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent)
        return 0;
    return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

}  // namespace

void toleratePostToClosedWindow() {
    static const bool installed = [] {
        // The library SDL loads for itself: loaded here first, it is the one SDL gets.
        void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (x11 == nullptr)
            return false;
        using SetHandler = ErrorHandler (*)(ErrorHandler);
        const auto setHandler = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler"));
        if (setHandler == nullptr)
            return false;
        previousHandler = setHandler(ignorePostToClosedWindow);
        return true;
    }();
    (void)installed;
}

}  // namespace ww::sdl
