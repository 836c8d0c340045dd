#pragma once
// Finding the D-Bus session bus when the environment does not name it. Agents often start MCP
// servers with a minimal environment (HOME, LOGNAME, PATH, SHELL, TERM, USER), which drops
// DBUS_SESSION_BUS_ADDRESS even though the user's session bus is running at its usual place.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ovmcp::keyring {

// The socket path of the session bus: $XDG_RUNTIME_DIR/bus when XDG_RUNTIME_DIR is set and
// that socket exists, else /run/user/<uid>/bus when that exists, else nothing.
std::optional<std::string> SessionBusSocket(std::optional<std::string_view> xdgRuntimeDir, unsigned long uid,
                                            const std::function<bool(const std::string&)>& isSocket);

// A D-Bus address for a Unix socket path ("unix:path=..."), escaped as D-Bus addresses require.
std::string UnixBusAddress(std::string_view socketPath);

}  // namespace ovmcp::keyring
