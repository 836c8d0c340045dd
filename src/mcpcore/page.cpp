#include "mcpcore/page.hpp"

#include <cstring>

namespace ovmcp::mcpcore {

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
  if (member.empty() || body.empty() || body.front() != '{') return std::nullopt;
  std::optional<Page> page;
  json::raw::ForEachMember(body, [&](std::string_view key, std::string_view value) {
    if (value.front() != '[' || json::raw::DecodeKey(key) != member) return true;
    page.emplace();
    page->arrayBegin = static_cast<std::size_t>(value.data() - body.data());
    page->arrayEnd = page->arrayBegin + value.size();
    json::raw::ForEachElement(value, [&](std::string_view record) { page->records.push_back(record.size()); });
    return false;
  });
  return page;
}

Page projectPage(std::string& body, const Page& page, const json::raw::Paths& paths) {
  // Each record shrinks or stays, so the write position never passes what is still to be read.
  Page out;
  out.arrayBegin = page.arrayBegin;
  std::size_t write = page.arrayBegin + 1, read = page.arrayBegin + 1;
  std::string record;
  for (std::size_t i = 0; i < page.records.size(); ++i) {
    if (i > 0) {
      body[write++] = ',';
      ++read;
    }
    record.clear();
    json::raw::Project(std::string_view(body).substr(read, page.records[i]), paths, record);
    std::memmove(body.data() + write, record.data(), record.size());
    write += record.size();
    read += page.records[i];
    out.records.push_back(record.size());
  }
  const std::size_t rest = body.size() - read;  // "]" and the members after the records
  std::memmove(body.data() + write, body.data() + read, rest);
  body.resize(write + rest);
  out.arrayEnd = write + 1;
  return out;
}

std::size_t recordsFitting(const Page& page, std::size_t bodySize, std::size_t room) {
  std::size_t recordBytes = 0;
  for (std::size_t size : page.records) recordBytes += size;
  const std::size_t others = bodySize - recordBytes;  // the envelope, brackets and commas
  // A page that was the last one gains a next link when it holds fewer records.
  const std::size_t envelope = others + others / 2 + 512;
  if (envelope >= room) return 0;
  std::size_t used = envelope, n = 0;
  for (std::size_t size : page.records) {
    if (used + size + 1 > room) break;
    used += size + 1;
    ++n;
  }
  return n;
}

}  // namespace ovmcp::mcpcore
