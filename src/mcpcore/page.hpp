#pragma once
// A list page as compact JSON bytes: where its records are, and what each costs.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mcpcore/route.hpp"
#include "platform/json/raw.hpp"

namespace ovmcp::mcpcore {

struct Page {
  std::size_t arrayBegin = 0;        // the "[" of the records array
  std::size_t arrayEnd = 0;          // just past its "]"
  std::vector<std::size_t> records;  // each record's bytes, in order
  bool nextLink = false;             // the page has a `next` member that holds a text
};

// The member that holds a list route's records: "results" for cursor pages, "Resources" for
// SCIM ones; empty for other routes.
std::string_view recordsMember(const Route& route);

// The query parameter that sets a list route's page size: "limit" or "count"; empty for others.
std::string_view pageSizeParameter(const Route& route);

// The records of `body` (compact, valid JSON): the array in `member` of the top-level object,
// or nothing when there is no such array.
std::optional<Page> findPage(std::string_view body, std::string_view member);

// Projects each record of the page onto `paths`, in place, and finds the page again.
Page projectPage(std::string& body, const Page& page, const json::raw::Paths& paths);

// How many records from the start of the page fit in `room` bytes along with the page's other
// members as they are now.
std::size_t recordsFitting(const Page& page, std::size_t bodySize, std::size_t room);

}  // namespace ovmcp::mcpcore
