// The API host rules and the stored record on any text.
// Properties: a normalised host normalises to itself, is a production host (or, with the
// opt-in, a loopback origin), and gives a base URL that parses; a record that decodes encodes
// and decodes back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "check.hpp"
#include "credstore/credentials.hpp"
#include "platform/http/url.hpp"

namespace {

using namespace ovmcp;
using fuzz::check;

void checkHost(std::string_view text, bool allowLocalHTTP) {
  const auto host = credstore::NormalizeHost(text, allowLocalHTTP);
  if (!host) {
    check(!host.error().message().empty());
    return;
  }
  const auto again = credstore::NormalizeHost(*host, allowLocalHTTP);
  check(again.has_value() && *again == *host);
  if (host->starts_with("http://")) {
    check(allowLocalHTTP);
  } else {
    bool production = false;
    for (const auto& h : credstore::ProductionHosts()) production = production || h == *host;
    check(production);
  }
  credstore::Credentials record;
  record.Host = *host;
  record.AllowLocalHTTP = allowLocalHTTP;
  const auto base = record.BaseURL();
  check(base.has_value() && !base->ends_with("/"));
  const auto url = http::ParseURL(*base);
  check(url.has_value() && (url->scheme == "https" || url->scheme == "http"));
  if (url->scheme == "http") check(credstore::isLoopbackHost(url->Hostname()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkHost(text, false);
  checkHost(text, true);
  if (const auto record = credstore::DecodeJSON(text)) {
    const auto back = credstore::DecodeJSON(credstore::EncodeJSON(*record));
    check(back.has_value() && *back == *record);
  }
  return 0;
}
