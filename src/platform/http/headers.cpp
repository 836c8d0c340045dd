/*
 * Stores header pairs in one vector in insertion order; names compare case-insensitively, Set
 * deletes every pair of that name before appending, Add only appends, and Get returns the first
 * matching value.
 */
#include <algorithm>

#include "platform/http/http.hpp"
#include "platform/text/chars.hpp"

namespace ovmcp::http {
namespace {

bool sameName(std::string_view a, std::string_view b) { return text::EqualFold(a, b); }

}  // namespace

void Headers::Set(std::string name, std::string value) {
  Del(name);
  items_.emplace_back(std::move(name), std::move(value));
}

void Headers::Add(std::string name, std::string value) { items_.emplace_back(std::move(name), std::move(value)); }

std::optional<std::string> Headers::Get(std::string_view name) const {
  for (const auto& [n, v] : items_) {
    if (sameName(n, name)) return v;
  }
  return std::nullopt;
}

void Headers::Del(std::string_view name) {
  std::erase_if(items_, [&](const auto& item) { return sameName(item.first, name); });
}

}  // namespace ovmcp::http
