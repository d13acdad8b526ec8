#include "boardview/closeboxonly.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#ifdef VX_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#endif

#ifdef VX_HAVE_XCB
namespace {

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, uint16_t(strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The name the running window manager announces on its check window.
QByteArray windowManagerName(xcb_connection_t *connection, xcb_window_t root)
{
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const Reply<xcb_get_property_reply_t> checkReply(xcb_get_property_reply(
        connection, xcb_get_property(connection, false, root, check, XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    if (!checkReply || xcb_get_property_value_length(checkReply.get()) != 4)
        return {};
    const xcb_window_t wm = *static_cast<xcb_window_t *>(xcb_get_property_value(checkReply.get()));
    const Reply<xcb_get_property_reply_t> nameReply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, false, wm, atom(connection, "_NET_WM_NAME"),
                         atom(connection, "UTF8_STRING"), 0, 64),
        nullptr));
    if (!nameReply)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(nameReply.get())),
                      xcb_get_property_value_length(nameReply.get()));
}

} // namespace
#endif

void offerCloseBoxOnly(QWidget *window)
{
#ifdef VX_HAVE_XCB
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    const QWindow *handle = window->windowHandle();
    if (!x11 || !x11->connection() || !handle || !handle->handle())
        return;
    xcb_connection_t *connection = x11->connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen || windowManagerName(connection, screen->root) != "Openbox")
        return;
    // Openbox gives a toolbar window a caption and a close box and lets the user move and resize
    // it, but neither minimise it (which would take every window of the program with it) nor
    // maximise it. Other window managers fall back to the utility type.
    const xcb_atom_t types[] = {atom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                                atom(connection, "_NET_WM_WINDOW_TYPE_UTILITY")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(handle->winId()),
                        atom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 2, types);
    xcb_flush(connection);
#else
    Q_UNUSED(window);
#endif
}
