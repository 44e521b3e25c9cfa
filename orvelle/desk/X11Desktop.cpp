/*
 * Talks to the X server through the xcb connection Qt already holds, so each public call does
 * nothing, or gives a fixed answer, when Qt is not on X11. Atoms are interned anew on every call.
 * The calls that change a window flush at their end, so the requests go out before they return.
 * ApplyNetWmStates either asks the window manager by client messages or writes the properties
 * itself, depending on whether the window is mapped.
 */
#include "orvelle/desk/X11Desktop.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace orvelle {

namespace {

xcb_connection_t* Connection() {
    if (!qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// A blocking round trip. A failed reply gives XCB_ATOM_NONE, which callers pass on unchecked. The
// reply is allocated by xcb and must be released with free.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!reply) return XCB_ATOM_NONE;
    xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

xcb_window_t RootOf(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem ? it.data->root : 0;
}

bool IsMapped(xcb_connection_t* c, xcb_window_t w) {
    xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    if (!a) return false;
    // Any state but unmapped counts, so an unviewable window is treated as mapped.
    bool mapped = a->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(a);
    return mapped;
}

void SendToRoot(xcb_connection_t* c, xcb_window_t w, xcb_atom_t type, uint32_t d0, uint32_t d1, uint32_t d2) {
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = type;
    ev.data.data32[0] = d0;
    ev.data.data32[1] = d1;
    ev.data.data32[2] = d2;
    ev.data.data32[3] = 1;  // a normal application
    // Sent to the root with both substructure masks, as EWMH asks, so that the window manager
    // receives it rather than the window.
    xcb_send_event(c, 0, RootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
}

}  // namespace

bool RunsOnX11() { return Connection() != nullptr; }

void ApplyNetWmStates(QWindow* window, const TNetWmStates& states) {
    xcb_connection_t* c = Connection();
    if (!c || !window) return;
    const xcb_window_t w = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t netWmState = Atom(c, "_NET_WM_STATE");
    const std::pair<const char*, bool> wanted[] = {
        {"_NET_WM_STATE_BELOW", states.Below},         {"_NET_WM_STATE_ABOVE", states.Above},
        {"_NET_WM_STATE_SKIP_TASKBAR", states.SkipTaskbar}, {"_NET_WM_STATE_SKIP_PAGER", states.SkipPager},
        {"_NET_WM_STATE_STICKY", states.Sticky}};
    const uint32_t allDesktops = 0xFFFFFFFFu;
    // A mapped window's states belong to the window manager, which reacts only to client messages.
    // Before mapping, it reads the properties when it takes the window.
    if (IsMapped(c, w)) {
        constexpr uint32_t kRemove = 0, kAdd = 1;
        // One message per state, with the action in data[0] and the state atom in data[1]. States
        // that are off are actively removed, not left alone.
        for (const auto& [name, on] : wanted) SendToRoot(c, w, netWmState, on ? kAdd : kRemove, Atom(c, name), 0);
        if (states.Sticky) SendToRoot(c, w, Atom(c, "_NET_WM_DESKTOP"), allDesktops, 0, 0);
    } else {
        std::vector<xcb_atom_t> atoms;
        for (const auto& [name, on] : wanted)
            if (on) atoms.push_back(Atom(c, name));
        // Replaces the whole list with the states that are on; with none on, the property is still
        // written, empty.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netWmState, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(atoms.size()), atoms.data());
        const xcb_atom_t desktop = Atom(c, "_NET_WM_DESKTOP");
        if (states.Sticky)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, desktop, XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
        else
            xcb_delete_property(c, w, desktop);
    }
    xcb_flush(c);
}

void SetInputShapeFromAlpha(QWindow* window, const QImage& image) {
    xcb_connection_t* c = Connection();
    if (!c || !window) return;
    const QImage img = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_ARGB32_Premultiplied
                           ? image
                           : image.convertToFormat(QImage::Format_ARGB32);
    // One rectangle per run of visible pixels in a row; a window of a few hundred pixels gives a
    // few hundred rectangles, which the server takes in one request.
    std::vector<xcb_rectangle_t> rects;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int x = 0;
        while (x < img.width()) {
            while (x < img.width() && qAlpha(row[x]) == 0) ++x;
            const int start = x;
            while (x < img.width() && qAlpha(row[x]) != 0) ++x;
            if (x > start)
                rects.push_back({static_cast<int16_t>(start), static_cast<int16_t>(y), static_cast<uint16_t>(x - start), 1});
        }
    }
    // Rows are scanned top to bottom and runs left to right, which is the YX-banded order this
    // request declares.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_YX_BANDED,
                         static_cast<xcb_window_t>(window->winId()), 0, 0, static_cast<uint32_t>(rects.size()),
                         rects.data());
    xcb_flush(c);
}

void ClearInputShape(QWindow* window) {
    xcb_connection_t* c = Connection();
    if (!c || !window) return;
    // A None mask resets the input shape, so the whole window takes input again.
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, static_cast<xcb_window_t>(window->winId()), 0, 0,
                   XCB_PIXMAP_NONE);
    xcb_flush(c);
}

bool CompositorRunning() {
    xcb_connection_t* c = Connection();
    if (!c) return true;
    int screen = 0;
    if (const char* display = std::getenv("DISPLAY")) {
        const char* dot = std::strrchr(display, '.');
        // Reads the screen from a DISPLAY such as ":0.1" (screen 1). The dot must come after the
        // colon, so a dot in a host name before ':' leaves screen 0.
        if (dot && std::strchr(display, ':') < dot) screen = std::atoi(dot + 1);
    }
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, Atom(c, name.c_str())), nullptr);
    if (!reply) return false;
    const bool owned = reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
}

}  // namespace orvelle
