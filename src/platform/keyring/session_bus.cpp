/*
 * Finds the session bus socket and turns its path into a D-Bus address. SessionBusSocket tries
 * $XDG_RUNTIME_DIR/bus first, then /run/user/<uid>/bus, and tests each path through the caller's
 * isSocket, so the search runs without touching the file system.
 */
#include "platform/keyring/session_bus.hpp"
#include "platform/text/chars.hpp"

namespace ovmcp::keyring {

std::optional<std::string> SessionBusSocket(std::optional<std::string_view> xdgRuntimeDir, unsigned long uid,
                                            const std::function<bool(const std::string&)>& isSocket) {
  if (xdgRuntimeDir && !xdgRuntimeDir->empty()) {
    std::string path(*xdgRuntimeDir);
    path += "/bus";
    if (isSocket(path)) return path;
  }
  std::string path = "/run/user/" + std::to_string(uid) + "/bus";
  if (isSocket(path)) return path;
  return std::nullopt;
}

std::string UnixBusAddress(std::string_view socketPath) {
  std::string out = "unix:path=";
  for (unsigned char c : socketPath) {
    // Bytes outside this set become % followed by two lower-case hex digits: a space in "/tmp/a b"
    // becomes "%20".
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '/' || c == '.' || c == '\\' || c == '*';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += text::kLowerHex[c >> 4];
      out += text::kLowerHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace ovmcp::keyring
