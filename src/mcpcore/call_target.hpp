#pragma once
// Where a tool call is sent, as the credentials give it to each call.
#include <functional>
#include <memory>
#include <string>

#include "platform/http/http.hpp"
#include "platform/sys/context.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::mcpcore {

// Where one tool call is sent: the transport (which adds the bearer token) and the API root,
// scheme and host without a path. Trailing "/" characters of BaseURL are ignored.
struct CallTarget {
  std::shared_ptr<http::Transport> Transport;
  std::string BaseURL;
};

// Called once at the start of every tool call with that call's Context.
using AuthProvider = std::function<Result<CallTarget>(const Context&)>;

}  // namespace ovmcp::mcpcore
