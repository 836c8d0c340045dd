/*
 * Finds the records array of a list page in compact JSON and keeps each record's byte length, so
 * records can be projected in place and counted against a byte budget without parsing the body
 * again. findPage builds the Page, projectPage rewrites the body and returns a Page with the new
 * lengths, and recordsFitting works from the Page and the body's size alone. A Page is only
 * meaningful for the body it was found in.
 */
#include "mcpcore/page.hpp"

#include <cstring>

namespace ovmcp::mcpcore {

// Any other Pagination value gives an empty member, and findPage then returns nothing.
std::string_view recordsMember(const Route& route) {
  if (route.Pagination == "cursor") return "results";
  if (route.Pagination == "scim") return "Resources";
  return {};
}

std::string_view pageSizeParameter(const Route& route) {
  if (route.Pagination == "cursor") return "limit";
  if (route.Pagination == "scim") return "count";
  return {};
}

std::optional<Page> findPage(std::string_view body, std::string_view member) {
  // A body that is empty or not an object at the top level has no page.
  if (member.empty() || body.empty() || body.front() != '{') return std::nullopt;
  std::optional<Page> page;
  bool nextLink = false;
  json::raw::ForEachMember(body, [&](std::string_view key, std::string_view value) {
    // Only a string value counts as a next link, so a null or object `next` leaves nextLink false.
    if (value.front() == '"') {
      nextLink = nextLink || json::raw::DecodeKey(key) == "next";
    } else if (!page && value.front() == '[' && json::raw::DecodeKey(key) == member) {
      page.emplace();
      page->arrayBegin = static_cast<std::size_t>(value.data() - body.data());
      page->arrayEnd = page->arrayBegin + value.size();
      // Only lengths are kept: projectPage finds each record again by adding lengths and one
      // comma, which holds only for compact JSON.
      json::raw::ForEachElement(value, [&](std::string_view record) { page->records.push_back(record.size()); });
    }
    return true;
  });
  // Set after the walk because `next` may come after the array.
  if (page) page->nextLink = nextLink;
  return page;
}

Page projectPage(std::string& body, const Page& page, const json::raw::Paths& paths) {
  // Each record shrinks or stays, so the write position never passes what is still to be read.
  Page out;
  out.arrayBegin = page.arrayBegin;
  out.nextLink = page.nextLink;
  std::size_t write = page.arrayBegin + 1, read = page.arrayBegin + 1;
  std::string record;
  for (std::size_t i = 0; i < page.records.size(); ++i) {
    if (i > 0) {
      // Compact JSON has exactly one comma between records, so reading skips one byte.
      body[write++] = ',';
      ++read;
    }
    record.clear();
    json::raw::Project(std::string_view(body).substr(read, page.records[i]), paths, record);
    // `record` is a separate buffer and each projected record is no longer than the original, so
    // writing at `write` cannot overwrite bytes not yet read.
    std::memmove(body.data() + write, record.data(), record.size());
    write += record.size();
    read += page.records[i];
    out.records.push_back(record.size());
  }
  const std::size_t rest = body.size() - read;  // "]" and the members after the records
  std::memmove(body.data() + write, body.data() + read, rest);
  body.resize(write + rest);
  // The closing "]" is the first byte of `rest`, so the array now ends one byte past `write`.
  out.arrayEnd = write + 1;
  return out;
}

std::size_t recordsFitting(const Page& page, std::size_t bodySize, std::size_t room) {
  std::size_t recordBytes = 0;
  for (std::size_t size : page.records) recordBytes += size;
  const std::size_t commas = page.records.empty() ? 0 : page.records.size() - 1;
  // Example: a 100-byte body with records of 30 and 20 bytes gives used = 100 - 50 - 1 = 49. With
  // room 80, the first record makes 79, but the second needs 21 more (100 > 80), so the result is
  // 1.
  std::size_t used = bodySize - recordBytes - commas;  // the other members and the brackets
  std::size_t n = 0;
  for (std::size_t size : page.records) {
    const std::size_t more = size + (n > 0 ? 1 : 0);  // a comma before every record but the first
    if (used + more > room) break;
    used += more;
    ++n;
  }
  return n;
}

}  // namespace ovmcp::mcpcore
