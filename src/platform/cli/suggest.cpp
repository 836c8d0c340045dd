/*
 * Suggests likely subcommand names when a typed one is unknown. UnknownCommand collects the
 * command's child names, Suggestions keeps those within two case-insensitive edits of the typed
 * text or starting with it, and sorts them. DidYouMean turns that list into the hint appended to
 * the error text, and an empty list adds nothing.
 */
#include "platform/cli/suggest.hpp"

#include <algorithm>
#include <numeric>

#include "platform/text/chars.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::cli {
namespace {

// Largest edit distance that still counts as a likely typo.
constexpr std::size_t kMaxEdits = 2;

bool startsWithIgnoringCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && text::EqualFold(s.substr(0, prefix.size()), prefix);
}

}  // namespace

std::size_t EditDistance(std::string_view typed, std::string_view name) {
  const std::string a = text::ToLower(typed), b = text::ToLower(name);
  // One row of the usual table at a time; `b` is the short command name.
  std::vector<std::size_t> row(b.size() + 1);
  // Row 0 of the table is the distance from an empty prefix of `a` to each prefix of `b`, which is
  // just its length: 0, 1, 2, and so on.
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // `diagonal` keeps the previous row's value at j-1, which row[j-1] overwrites before it is
    // needed.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + cost});
      // The old row[j] is the diagonal for column j+1. Example: "stauts" against "status" differ
      // only at two swapped letters, so the result is 2 and the name is suggested.
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::vector<std::string> Suggestions(const std::vector<std::string>& names, std::string_view typed) {
  std::vector<std::string> out;
  for (const auto& name : names) {
    // Lengths further apart than the limit cannot be close; this also keeps a huge argument cheap.
    const std::size_t gap = typed.size() > name.size() ? typed.size() - name.size() : name.size() - typed.size();
    // The prefix test ignores the gap, so "st" suggests "status". An empty `typed` is a prefix of
    // every name and suggests them all.
    if ((gap <= kMaxEdits && EditDistance(typed, name) <= kMaxEdits) || startsWithIgnoringCase(name, typed)) {
      out.push_back(name);
    }
  }
  // Sorted alphabetically; names that appear twice in `names` are kept twice.
  std::ranges::sort(out);
  return out;
}

std::vector<std::string> Suggestions(const Command& cmd, std::string_view typed) {
  std::vector<std::string> names;
  for (const auto& c : cmd.children) names.push_back(c.Name());
  return Suggestions(names, typed);
}

std::string DidYouMean(const std::vector<std::string>& suggestions) {
  if (suggestions.empty()) return {};
  std::string text = "\n\nDid you mean this?\n";
  for (const auto& n : suggestions) text += "\t" + n + "\n";
  return text;
}

Error UnknownCommand(const Command& cmd, std::string_view path, std::string_view typed) {
  return Error("unknown command " + Quote(typed) + " for " + Quote(path) + DidYouMean(Suggestions(cmd, typed)));
}

}  // namespace ovmcp::cli
