// The token endpoint's reply, as any server might send it.
// Input: byte 0 picks the status, byte 1 the Content-Type; the rest is the body.
// Properties: a reply is refused with a message, or gives a non-empty token and token type
// without control characters (they go into a header line), and an expiry no later than the
// longest lifetime allows.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "check.hpp"
#include "platform/oauth2/token.hpp"

namespace {

using namespace ovmcp;
using fuzz::check;

bool printable(std::string_view s) {
  for (const unsigned char c : s) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int kStatuses[] = {200, 201, 400, 401, 500};
  static const char* const kTypes[] = {"application/json", "application/json; charset=utf-8",
                                       "application/x-www-form-urlencoded", "text/plain", ""};
  if (size < 2) return 0;
  const int status = kStatuses[data[0] % 5];
  const std::string_view contentType = kTypes[data[1] % 5];
  const std::string_view body(reinterpret_cast<const char*>(data) + 2, size - 2);
  const oauth2::TimePoint now = std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 56));

  const auto token = oauth2::ParseTokenReply(status, "", contentType, body, now);
  if (!token) {
    check(!token.error().message().empty());
    return 0;
  }
  check(!token->AccessToken.empty() && printable(token->AccessToken) && printable(token->TokenType));
  if (token->Expiry) check(*token->Expiry <= now + std::chrono::seconds(oauth2::kMaxExpiresIn));
  return 0;
}
