// SPDX-License-Identifier: GPL-3.0-or-later
// shown TITLE SETTLE_MS PROGRAM [ARG ...]: starts PROGRAM and prints, once it has ended,
// "<microseconds until a window titled TITLE is mapped> <peak resident KiB>". It watches the
// X server's own map notifications, so the time carries no polling delay; SETTLE_MS after
// the window is mapped the program is sent SIGTERM, and the peak is the kernel's account of it.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <thread>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

bool titled(xcb_connection_t *connection, xcb_window_t window, std::string_view title)
{
    const Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 12, "_NET_WM_NAME"), nullptr),
        &std::free);
    if (!atom)
        return false;
    const Reply<xcb_get_property_reply_t> name(
        xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr),
        &std::free);
    if (!name)
        return false;
    const auto *text = static_cast<const char *>(xcb_get_property_value(name.get()));
    return std::string_view(text, xcb_get_property_value_length(name.get())) == title;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: shown TITLE SETTLE_MS PROGRAM [ARG ...]\n");
        return 2;
    }
    const std::string_view title = argv[1];
    const int settle = std::atoi(argv[2]);
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "shown: no X display\n");
        return 2;
    }
    // Every new top-level window is announced on the root; each is then watched for its map.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &rootMask);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    long long shown = -1;
    while (shown < 0) {
        const Reply<xcb_generic_event_t> event(xcb_wait_for_event(connection), &std::free);
        if (!event)
            break;
        const int type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto *created = reinterpret_cast<const xcb_create_notify_event_t *>(event.get());
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(connection, created->window, XCB_CW_EVENT_MASK, &mask);
            xcb_flush(connection);
        } else if (type == XCB_MAP_NOTIFY) {
            const auto at = std::chrono::steady_clock::now();
            const auto *mapped = reinterpret_cast<const xcb_map_notify_event_t *>(event.get());
            if (titled(connection, mapped->window, title))
                shown = std::chrono::duration_cast<std::chrono::microseconds>(at - start).count();
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(settle));
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    xcb_disconnect(connection);
    std::printf("%lld %ld\n", shown, usage.ru_maxrss);
    return shown < 0 ? 1 : 0;
}
