/*
 * Holds a tool result to the byte size of a token budget and writes the notes that tell the agent
 * what was cut or fetched again. cutToBudget shortens the text at a UTF-8 boundary and adds a note
 * with the kept and full sizes plus whatHelps's advice. The page-note builders describe a page
 * size chosen so the page fits, one remembered from an earlier call, and the two ways a retry with
 * a smaller page can fail.
 */
#include "mcpcore/result_budget.hpp"

#include <algorithm>
#include <vector>

#include "mcpcore/fields.hpp"
#include "mcpcore/page.hpp"
#include "platform/text/utf8.hpp"

namespace ovmcp::mcpcore {
namespace {

std::string tokensText(const ResultBudget& budget) { return std::to_string(budget.tokens) + " tokens"; }

std::string sizeParameterIs(const Route& route, std::size_t pageSize) {
  return std::string(pageSizeParameter(route)) + "=" + std::to_string(pageSize);
}

bool takes(const Route& route, std::string_view parameter) {
  return std::find(route.QueryParams.begin(), route.QueryParams.end(), parameter) != route.QueryParams.end();
}

}  // namespace

std::string whatHelps(const Route& route) {
  std::vector<std::string> ways;
  // Suggestions are listed in a fixed order: `fields`, then `filter`, then the page-size
  // parameter.
  if (returnsRecords(route)) ways.push_back("fewer members with `fields` (such as fields=id,name)");
  if (takes(route, "filter")) ways.push_back("fewer records with a `filter`");
  if (const auto size = pageSizeParameter(route); !size.empty()) {
    ways.push_back("smaller pages with `" + std::string(size) + "`");
  }
  // With none of the three possible, only a larger token budget helps.
  if (ways.empty()) return "This tool cannot be asked for less; a larger --max-result-tokens shows more of it.";
  std::string out = "Ask for ";
  for (std::size_t i = 0; i < ways.size(); ++i) {
    // Three ways join as "A, B or C"; two join as "A or B".
    if (i > 0) out += i + 1 == ways.size() ? " or " : ", ";
    out += ways[i];
  }
  return out + ".";
}

mcp::CallToolResult cutToBudget(mcp::CallToolResult result, const ResultBudget& budget, const Route& route) {
  const std::size_t limit = budget.bytes();
  // Counted as written: each invalid UTF-8 byte reaches the agent as U+FFFD, three bytes.
  utf8::SanitizeInPlace(result.text);
  utf8::SanitizeInPlace(result.note);
  // Text and note are compared together; a result within the limit is returned unchanged.
  if (result.text.size() + result.note.size() <= limit) return result;
  const std::size_t full = result.text.size();
  const std::string help = whatHelps(route);
  std::string note = result.note;
  if (!note.empty()) note += "\n";
  // The count of bytes kept goes into the note, whose length depends on it: a number of as
  // many digits as the full size keeps the arithmetic on the safe side.
  auto truncated = [&](std::size_t kept) {
    return note + "[truncated: the result above is the first " + std::to_string(kept) + " of its " +
           std::to_string(full) + " bytes, cut to fit the result budget of " + tokensText(budget) + ". " + help + "]";
  };
  // The note is sized with `full` in place of `kept`. Since kept is at most full, the final note
  // is never longer than this.
  const std::size_t noteBytes = truncated(full).size();
  // When the note alone reaches the limit, no text is kept.
  std::size_t keep = limit > noteBytes ? limit - noteBytes : 0;
  keep = std::min(keep, full);
  // Drops the bytes that UnfinishedTail reports at the end of the kept prefix, so the cut does not
  // split a character.
  keep -= utf8::UnfinishedTail(std::string_view(result.text).substr(0, keep));
  result.text.resize(keep);
  result.note = truncated(keep);
  // With limit 100 and a 140-byte note, keep is 0, the text is empty and the note itself is cut to
  // at most 100 bytes, again stepping back over any unfinished character.
  if (result.note.size() > limit) result.note.resize(limit - utf8::UnfinishedTail(result.note.substr(0, limit)));
  return result;
}

std::string fittedPageNote(const Route& route, std::size_t pageSize, std::size_t firstBytes,
                           const ResultBudget& budget) {
  const std::string size = sizeParameterIs(route, pageSize);
  // SCIM pages move on through startIndex; cursor pages continue through the `next` link.
  std::string next = route.Pagination == "scim"
                         ? "For the rest, call again with startIndex moved on by " + std::to_string(pageSize)
                         : "Follow `next` for the rest";
  // Tells the agent that later calls without the page-size parameter also get this size.
  return "This page holds " + std::to_string(pageSize) + " records (" + size + "): the page first asked for was " +
         std::to_string(firstBytes) + " bytes, over the result budget of " + tokensText(budget) + ". " + next +
         "; later calls without `" + std::string(pageSizeParameter(route)) + "` also get " + std::to_string(pageSize) +
         ". With `fields` (such as fields=id,name) more records fit on a page.";
}

// The size comes from an earlier call of the same tool and applies unless the agent passes the
// parameter itself.
std::string rememberedPageNote(const Route& route, std::size_t pageSize) {
  const std::string parameter(pageSizeParameter(route));
  return "This page holds at most " + std::to_string(pageSize) + " records (" + sizeParameterIs(route, pageSize) +
         "), the size that made an earlier page of this tool fit the result budget; pass `" + parameter +
         "` to choose another.";
}

// Used when the smaller page asked for was still over the budget; it gives both byte counts.
std::string stillTooLargeNote(const Route& route, std::size_t pageSize, std::size_t firstBytes, std::size_t secondBytes,
                              const ResultBudget& budget) {
  return "The page first asked for was " + std::to_string(firstBytes) + " bytes, over the result budget of " +
         tokensText(budget) + "; asked again with " + sizeParameterIs(route, pageSize) + ", the API still sent " +
         std::to_string(secondBytes) + " bytes.";
}

// Used when the request for the smaller page failed; the error shown above it explains the
// failure.
std::string smallerPageFailedNote(const Route& route, std::size_t pageSize, std::size_t firstBytes,
                                  const ResultBudget& budget) {
  return "The page first asked for was " + std::to_string(firstBytes) + " bytes, over the result budget of " +
         tokensText(budget) + "; the request for a smaller page (" + sizeParameterIs(route, pageSize) +
         ") failed as above.";
}

}  // namespace ovmcp::mcpcore
