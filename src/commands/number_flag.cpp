/*
 * Parses a numeric flag's text with from_chars and checks it against a range, naming the flag in
 * the error.
 */
#include "commands/number_flag.hpp"

#include <charconv>

#include "platform/text/quote.hpp"

namespace ovmcp::commands {

Result<std::size_t> wholeNumberFlag(const cli::Invocation& inv, const std::string& name, std::size_t min,
                                    std::size_t max, std::size_t absent) {
  if (!inv.Has(name)) return absent;
  const std::string value = inv.String(name);
  std::size_t n = 0;
  const char* end = value.data() + value.size();
  const auto [stop, ec] = std::from_chars(value.data(), end, n);
  // The length test refuses long digit strings before from_chars could overflow, and stop != end
  // refuses trailing text. With max 16, "016" is refused for having three digits, and "1x" is
  // refused because parsing stops before the x.
  if (value.size() > std::to_string(max).size() || ec != std::errc() || stop != end || n < min || n > max) {
    return Fail("invalid argument " + Quote(value) + " for \"--" + name + "\" flag: want a whole number from " +
                std::to_string(min) + " to " + std::to_string(max));
  }
  return n;
}

}  // namespace ovmcp::commands
