#pragma once

// Watches one process's windows come up, from X events (no polling): its
// managed windows through the window manager's client list and their
// MapNotify, its pop-up menus (override-redirect windows) through the root
// window's MapNotify.
#include "XWindows.h"
#include "harness/Process.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

class MapWatcher
{
public:
    using Clock = std::chrono::steady_clock;

    MapWatcher(const std::string &display, pid_t pid)
        : FConnection(xcb_connect(display.c_str(), nullptr))
        , FPid(static_cast<std::uint32_t>(pid))
    {
        if (xcb_connection_has_error(FConnection))
            throw std::runtime_error("cannot connect to " + display);
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
        FClientList = internAtom(FConnection, "_NET_CLIENT_LIST");
        FWmPid = internAtom(FConnection, "_NET_WM_PID");
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(FConnection, FRoot, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(FConnection);
    }
    ~MapWatcher() { xcb_disconnect(FConnection); }
    MapWatcher(const MapWatcher &) = delete;
    MapWatcher &operator=(const MapWatcher &) = delete;

    // Handles events until `done` holds or `timeout` passes; calls `first`
    // once, the moment the first managed window is mapped.
    template <class Done, class OnFirst>
    bool waitUntil(Done done, e2e::Milliseconds timeout, OnFirst first)
    {
        const auto deadline = Clock::now() + timeout;
        scanClients();
        for (;;) {
            if (!FMapped.empty() && !FFirstSeen) {
                FFirstSeen = true;
                first();
            }
            if (done())
                return true;
            bool handled = false;
            while (xcb_generic_event_t *event = xcb_poll_for_event(FConnection)) {
                handle(event);
                std::free(event);
                handled = true;
            }
            if (handled)
                continue;
            const auto left = std::chrono::duration_cast<e2e::Milliseconds>(deadline - Clock::now()).count();
            if (left <= 0 || xcb_connection_has_error(FConnection))
                return false;
            pollfd fd{xcb_get_file_descriptor(FConnection), POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(std::min<long long>(left, 1000)));
        }
    }
    template <class Done>
    bool waitUntil(Done done, e2e::Milliseconds timeout)
    {
        return waitUntil(done, timeout, [] {});
    }

    std::size_t mapped() const { return FMapped.size(); }
    // Pop-up menus of the process mapped so far.
    int popups() const { return FPopups; }
    // Whether a mapped window of the process has this name (WM_NAME).
    bool mappedNamed(const std::string &name) const
    {
        for (xcb_window_t w : FMapped)
            if (auto it = FNames.find(w); it != FNames.end() && it->second == name)
                return true;
        return false;
    }

    // A few pixels of the screen: remembered before the launch, then asked
    // whether anything has been drawn over them. A window that is mapped
    // but not yet painted leaves what was there before.
    std::string pixels(int x, int y, int width, int height)
    {
        auto cookie = xcb_get_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, FRoot, static_cast<std::int16_t>(x),
                                    static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                                    static_cast<std::uint16_t>(height), ~0u);
        std::string data;
        if (auto *reply = xcb_get_image_reply(FConnection, cookie, nullptr)) {
            data.assign(reinterpret_cast<const char *>(xcb_get_image_data(reply)),
                        std::size_t(xcb_get_image_data_length(reply)));
            std::free(reply);
        }
        return data;
    }

private:
    void handle(xcb_generic_event_t *event)
    {
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY:
            if (reinterpret_cast<xcb_property_notify_event_t *>(event)->atom == FClientList)
                scanClients();
            break;
        case XCB_UNMAP_NOTIFY:
            FMapped.erase(reinterpret_cast<xcb_unmap_notify_event_t *>(event)->window);
            break;
        case XCB_MAP_NOTIFY: {
            const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
            if (FOwn.count(map->window))
                FMapped.insert(map->window);
            else if (map->event == FRoot && map->override_redirect && ownerOf(map->window) == FPid)
                ++FPopups;
            break;
        }
        default: break;
        }
    }

    std::uint32_t ownerOf(xcb_window_t window)
    {
        return windowOwners(FConnection, FWmPid, {window}).front().pid;
    }

    // New clients: listen for their mapping first, then ask whether they
    // are ours and mapped already, so no MapNotify can slip between.
    void scanClients()
    {
        std::vector<xcb_window_t> fresh;
        auto cookie = xcb_get_property(FConnection, 0, FRoot, FClientList, XCB_ATOM_WINDOW, 0, 1u << 20);
        if (auto *reply = xcb_get_property_reply(FConnection, cookie, nullptr)) {
            const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
            for (int i = 0, n = xcb_get_property_value_length(reply) / 4; i < n; ++i)
                if (FSeen.insert(ids[i]).second)
                    fresh.push_back(ids[i]);
            std::free(reply);
        }
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        for (xcb_window_t w : fresh)
            xcb_change_window_attributes(FConnection, w, XCB_CW_EVENT_MASK, &mask);
        const std::vector<WindowOwner> owners = windowOwners(FConnection, FWmPid, fresh);
        std::vector<xcb_get_property_cookie_t> names;
        for (xcb_window_t w : fresh)
            names.push_back(xcb_get_property(FConnection, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256));
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            if (auto *reply = xcb_get_property_reply(FConnection, names[i], nullptr)) {
                FNames[fresh[i]].assign(static_cast<const char *>(xcb_get_property_value(reply)),
                                        std::size_t(xcb_get_property_value_length(reply)));
                std::free(reply);
            }
            const auto [pid, viewable] = owners[i];
            if (pid != FPid)
                continue;
            FOwn.insert(fresh[i]);
            if (viewable)
                FMapped.insert(fresh[i]);
        }
    }

    xcb_connection_t *FConnection;
    std::uint32_t FPid;
    xcb_window_t FRoot = 0;
    xcb_atom_t FClientList = XCB_ATOM_NONE;
    xcb_atom_t FWmPid = XCB_ATOM_NONE;
    std::set<xcb_window_t> FSeen, FOwn, FMapped;
    std::map<xcb_window_t, std::string> FNames;
    int FPopups = 0;
    bool FFirstSeen = false;
};

} // namespace bench
