/*
 * Looks up atoms by name and, for a list of windows, each one's owning process and map state over
 * an existing xcb connection. Every reply is freed before returning, so callers hold only plain
 * values and free nothing.
 */
#pragma once

// X look-ups shared by the start-up benchmarks.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace bench {

inline xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    // With only_if_exists set to 0 the server creates the atom if it is not there yet; a failed
    // request gives a null reply and so XCB_ATOM_NONE.
    auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    auto *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

struct WindowOwner
{
    // Stays 0 when the reply fails or the property is not one CARDINAL, and viewable stays false
    // when the attributes reply fails.
    std::uint32_t pid = 0;
    bool viewable = false;
};

// Each window's _NET_WM_PID and whether it is mapped, asked for all windows
// before any answer is read, so the look-up costs one round trip.
inline std::vector<WindowOwner> windowOwners(xcb_connection_t *connection, xcb_atom_t wmPid,
                                             const std::vector<xcb_window_t> &windows)
{
    std::vector<xcb_get_property_cookie_t> pids;
    std::vector<xcb_get_window_attributes_cookie_t> states;
    for (xcb_window_t w : windows) {
        pids.push_back(xcb_get_property(connection, 0, w, wmPid, XCB_ATOM_CARDINAL, 0, 1));
        states.push_back(xcb_get_window_attributes(connection, w));
    }
    std::vector<WindowOwner> owners(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (auto *reply = xcb_get_property_reply(connection, pids[i], nullptr)) {
            // Only a single 32-bit value, 4 bytes, is taken as a pid.
            if (xcb_get_property_value_length(reply) == 4)
                std::memcpy(&owners[i].pid, xcb_get_property_value(reply), 4);
            std::free(reply);
        }
        if (auto *reply = xcb_get_window_attributes_reply(connection, states[i], nullptr)) {
            owners[i].viewable = reply->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(reply);
        }
    }
    return owners;
}

} // namespace bench
