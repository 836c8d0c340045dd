/*
 * Refuses a server name that starts with "-", is not valid UTF-8, or holds control characters.
 * Refuses a command path that is not valid UTF-8.
 */
#include "install/server_name.hpp"

#include "platform/text/quote.hpp"
#include "platform/text/utf8.hpp"

namespace ovmcp::install {

Result<void> checkServerName(std::string_view name) {
  const auto refuse = [&](std::string_view why) {
    return Fail("invalid --name " + Quote(name) + ": " + std::string(why));
  };
  // The rules are tried in this order, and only the first one broken is reported.
  if (name.starts_with('-')) return refuse("a server name must not begin with \"-\"");
  if (!utf8::Valid(name)) return refuse("a server name must be UTF-8 text");
  if (utf8::HasControl(name)) return refuse("a server name must not hold control characters");
  return {};
}

Result<void> checkCommandPath(std::string_view command) {
  if (!utf8::Valid(command)) return Fail("invalid --command " + Quote(command) + ": a command path must be UTF-8 text");
  return {};
}

}  // namespace ovmcp::install
