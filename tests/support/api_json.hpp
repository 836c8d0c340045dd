#pragma once
// JSON written the way the Varnetis API writes it: members in the order they were added,
// UTF-8 as it is, amounts (floating-point numbers) with two decimals as a decimal type
// prints them ("1299.00"), and either pretty-printed with two-space indentation or compact.
// Envelopes are put together from members already written, so that a page can reuse the
// text of records written once.
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace ovmcp::testsupport {

using ApiJson = nlohmann::ordered_json;

class ApiJsonWriter {
 public:
  explicit ApiJsonWriter(bool pretty) : pretty_(pretty) {}

  // The text of `value` as it stands `depth` levels deep in a document (the depth sets the
  // indentation of its inner lines; the first line is not indented).
  std::string Value(const ApiJson& value, int depth = 0) const;
  // An array or object of items or members already written at depth + 1.
  std::string Array(std::span<const std::string> items, int depth) const;
  std::string Object(const std::vector<std::pair<std::string, std::string>>& members, int depth) const;

 private:
  std::string newline(int depth) const;

  bool pretty_;
};

}  // namespace ovmcp::testsupport
