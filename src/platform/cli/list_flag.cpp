/*
 * Reads the values of a list flag. Each occurrence is split at commas into trimmed names. When the
 * flag has candidates, each name is checked against them and an error names the flag and the valid
 * choices. The names come back once each, in the order they were first seen.
 */
#include "platform/cli/list_flag.hpp"

#include <algorithm>

#include "platform/cli/command.hpp"
#include "platform/cli/suggest.hpp"
#include "platform/text/chars.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::cli {
namespace {

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

}  // namespace

std::vector<std::string_view> SplitList(std::string_view value) {
  std::vector<std::string_view> names;
  for (;;) {
    const auto comma = value.find(',');
    // Empty pieces are skipped. For example, "a, ,b," gives "a", then " " (trimmed to empty, so
    // skipped), then "b", then "" (skipped) before the npos return. The views point into the
    // caller's string.
    if (const auto name = text::TrimASCII(value.substr(0, comma)); !name.empty()) names.push_back(name);
    if (comma == std::string_view::npos) return names;
    value.remove_prefix(comma + 1);
  }
}

std::vector<std::string> Flag::CandidateNames() const {
  std::vector<std::string> names;
  // A candidate may carry a description after a tab; the name is the text before the tab, or the
  // whole string when there is no tab.
  for (const auto& c : candidates) names.push_back(c.substr(0, c.find('\t')));
  return names;
}

Result<std::vector<std::string>> Invocation::List(std::string_view name) const {
  const Flag* flag = nullptr;
  // With no flag table, or a name not found in it, the noun stays "name" and there are no
  // candidates, so any non-empty name is accepted.
  if (flags != nullptr) {
    const auto it = std::ranges::find(*flags, name, &Flag::name);
    if (it != flags->end()) flag = &*it;
  }
  const std::string option = "--" + std::string(name);
  const std::string noun = flag != nullptr ? flag->noun : "name";
  const std::vector<std::string> valid = flag != nullptr ? flag->CandidateNames() : std::vector<std::string>();
  const std::string validText = valid.empty() ? "" : "; valid " + noun + "s: " + joined(valid);
  std::vector<std::string> out;
  for (const auto& value : Strings(name)) {
    const auto names = SplitList(value);
    // A value made only of commas and blanks, such as ",", names nothing and is an error.
    if (names.empty()) return Fail(option + " " + Quote(value) + " names no " + noun + validText);
    for (const auto n : names) {
      if (!valid.empty() && std::ranges::find(valid, n) == valid.end()) {
        return Fail("unknown " + noun + " " + Quote(n) + " in " + option + validText +
                    DidYouMean(Suggestions(valid, n)));
      }
      // Duplicates are dropped across every occurrence of the flag, keeping the first position:
      // "a,b" followed by "b,c" gives a, b, c.
      if (std::ranges::find(out, n) == out.end()) out.emplace_back(n);
    }
  }
  return out;
}

}  // namespace ovmcp::cli
