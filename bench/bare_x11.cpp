// The physical floor: a window of the game's size and place made with nothing
// but Xlib, painted black by the program itself on each expose (its
// background is None, as a toolkit's is, so the first pixels are the
// program's own and not the server's).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bare_x11: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes {};
    attributes.background_pixmap = None;
    attributes.override_redirect = False;
    attributes.event_mask = ExposureMask | StructureNotifyMask;
    const Window window = XCreateWindow(display, RootWindow(display, screen), 220, 114, 645, 585, 0, CopyFromParent,
        InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &attributes);

    // Fixed size and position, as the game's window asks for.
    XSizeHints hints {};
    hints.flags = PPosition | PMinSize | PMaxSize;
    hints.x = 220;
    hints.y = 114;
    hints.min_width = hints.max_width = 645;
    hints.min_height = hints.max_height = 585;
    XSetWMNormalHints(display, window, &hints);
    XStoreName(display, window, "bare_x11");
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);

    GC gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, BlackPixel(display, screen));
    XMapWindow(display, window);

    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose) {
            XFillRectangle(display, window, gc, event.xexpose.x, event.xexpose.y,
                static_cast<unsigned>(event.xexpose.width), static_cast<unsigned>(event.xexpose.height));
            XFlush(display);
        } else if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
            break;
        }
    }
    XFreeGC(display, gc);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return 0;
}
