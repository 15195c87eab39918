/*
 * Watches an X server through XCB for top-level windows being mapped or resized. The constructor
 * connects, subscribes to substructure events on the root window, and interns the three atoms the
 * window descriptions need. A failed connection leaves connection_ null and makes every call
 * return at once. clear drains the queued events. wait then reads new events as they arrive and
 * keeps the set of mapped windows, so a resize is reported only for a window still shown.
 */
#include "support/ShownWindows.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

quint32 atom(xcb_connection_t* c, const char* name)
{
    // Interns the atom, creating it if absent, since only_if_exists is 0. Returns 0 when the
    // request fails.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr);
    const quint32 a = reply ? reply->atom : 0;
    std::free(reply);
    return a;
}

// The property's bytes, empty when the window has none of that type.
QByteArray property(xcb_connection_t* c, quint32 window, quint32 name, quint32 type)
{
    // Reads at most 1024 32-bit units of the property, starting at offset 0.
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 1024), nullptr);
    QByteArray bytes;
    // A property of another type gives an empty result rather than its bytes.
    if (reply && reply->type == type)
        bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return bytes;
}

}

ShownWindows::ShownWindows(const QString& display)
{
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t* c = xcb_connect(name.constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    connection_ = c;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // SubstructureNotify on the root delivers map, unmap and configure events for the root's
    // children, which are the only events wait handles.
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    utf8String_ = atom(c, "UTF8_STRING");
    netWmName_ = atom(c, "_NET_WM_NAME");
    netWmPid_ = atom(c, "_NET_WM_PID");
    xcb_flush(c);
}

ShownWindows::~ShownWindows()
{
    if (connection_)
        xcb_disconnect(connection_);
}

void ShownWindows::clear()
{
    if (!connection_)
        return;
    // A round trip, so that every event up to now has come in.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    // Everything already queued is discarded, so wait sees only events after this call.
    while (xcb_generic_event_t* e = xcb_poll_for_event(connection_))
        std::free(e);
}

ShownWindow ShownWindows::describe(quint32 window)
{
    ShownWindow w;
    w.id = window;
    w.title = QString::fromUtf8(property(connection_, window, netWmName_, utf8String_));
    // Falls back to the older WM_NAME, read as Latin-1, when _NET_WM_NAME is absent or empty.
    if (w.title.isEmpty())
        w.title = QString::fromLatin1(property(connection_, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
    const QByteArray pid = property(connection_, window, netWmPid_, XCB_ATOM_CARDINAL);
    // The pid is one 32-bit CARDINAL, which XCB hands over in the client's byte order. Any other
    // length leaves pid at 0.
    if (pid.size() == 4)
        w.pid = *reinterpret_cast<const quint32*>(pid.constData());
    if (xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr)) {
        w.size = QSize(g->width, g->height);
        std::free(g);
    }
    return w;
}

std::optional<ShownWindow> ShownWindows::wait(const std::function<bool(const ShownWindow&)>& wanted, int timeoutMs)
{
    if (!connection_)
        return std::nullopt;
    using namespace std::chrono;
    // The deadline is fixed once, so unwanted events do not extend the wait.
    const auto end = steady_clock::now() + milliseconds(timeoutMs);
    pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
    while (true) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) {
            // The time is taken as the event is read, before describe's round trips to the server.
            const auto at = steady_clock::now();
            std::optional<ShownWindow> w;
            // The top bit only marks events sent by another client, so masking it handles those
            // like server events.
            switch (e->response_type & 0x7f) {
            case XCB_MAP_NOTIFY: {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
                mapped_.insert(map->window);
                w = describe(map->window);
                // override_redirect marks windows the program places itself, such as menus and
                // tooltips.
                w->popup = map->override_redirect;
                break;
            }
            case XCB_CONFIGURE_NOTIFY: {
                const auto* change = reinterpret_cast<xcb_configure_notify_event_t*>(e);
                if (mapped_.contains(change->window)) {
                    w = describe(change->window);
                    // The size is taken from the event, replacing the one describe read by its own
                    // geometry request.
                    w->size = QSize(change->width, change->height);
                    w->popup = change->override_redirect;
                }
                break;
            }
            case XCB_UNMAP_NOTIFY:
                mapped_.remove(reinterpret_cast<xcb_unmap_notify_event_t*>(e)->window);
                break;
            }
            std::free(e);
            if (w) {
                w->at = at;
                if (wanted(*w))
                    return w;
            }
        }
        // Remaining time, e.g. a 5000 ms budget with 4200 ms gone leaves 800 ms for poll. poll
        // returns when the socket is readable or the time is up, and the loop drains events again.
        const auto left = duration_cast<milliseconds>(end - steady_clock::now()).count();
        if (left <= 0 || xcb_connection_has_error(connection_))
            return std::nullopt;
        poll(&fd, 1, int(left));
    }
}
