#include "mcpcore/fitting.hpp"

#include <algorithm>

#include "mcpcore/forwarder.hpp"
#include "mcpcore/page.hpp"
#include "platform/text/utf8.hpp"

namespace ovmcp::mcpcore {
namespace {

// Makes a success body ready for the agent: each invalid UTF-8 byte as the U+FFFD it is written
// as, so that every size below counts what the agent gets; compact when it is JSON, records
// projected onto `fields`. Returns where a list page's records are.
std::optional<Page> shapeBody(std::string& body, const Route& route, const std::optional<json::raw::Paths>& fields) {
  utf8::SanitizeInPlace(body);
  if (!json::raw::CompactValid(body)) return std::nullopt;
  auto page = findPage(body, recordsMember(route));
  if (fields) {
    if (page) {
      page = projectPage(body, *page, *fields);
    } else {
      std::string projected;
      json::raw::Project(body, *fields, projected);
      body = std::move(projected);
    }
  }
  return page;
}

bool given(const json::Value& arguments, std::string_view name) {
  const auto it = arguments.find(name);
  return it != arguments.end() && !it->is_null() && !(it->is_string() && it->get_ref<const std::string&>().empty());
}

// Room for the page's other members to grow when the API sends fewer records: a link or count
// may change its length a little (a 128th of the budget, at least 64 bytes), and a cursor page
// that was the last one gains a next link, about as long as the request's URL with a cursor.
std::size_t growthRoom(const Page& page, const Route& route, const ResultBudget& budget, const http::URL& url) {
  constexpr std::size_t kCursorBytes = 96;  // the cursor and a page size in the link
  std::size_t room = std::max<std::size_t>(budget.bytes() / 128, 64);
  if (route.Pagination == "cursor" && !page.nextLink) {
    room = std::max(room, std::string_view(R"(,"next":"")").size() + url.String().size() + kCursorBytes);
  }
  return room;
}

}  // namespace

Result<mcp::CallToolResult> FitToBudget(const BudgetedCall& call, http::URL url, const SendRequest& send) {
  const Route& route = call.route;
  const ResultBudget& budget = call.budget;
  const std::string_view sizeParameter = pageSizeParameter(route);
  const bool paged = !sizeParameter.empty();
  auto sized = [&](std::size_t pageSize) {
    json::Value changed = call.arguments;
    changed[std::string(sizeParameter)] = pageSize;
    http::URL out = url;
    bindQuery(changed, out, route);
    return out;
  };
  std::size_t remembered = 0;
  std::size_t asked = 0;  // the page size the first request names, when known
  if (paged && !given(call.arguments, sizeParameter)) {
    remembered = call.fittedPageSize.load();
    if (remembered > 0) url = sized(remembered);
    asked = remembered;
  } else if (paged) {
    const auto& value = call.arguments[std::string(sizeParameter)];
    if (value.is_number() && value.get<double>() >= 1) asked = static_cast<std::size_t>(value.get<double>());
  }

  auto first = send(url);
  if (!first) return first;
  if (first->isError) return cutToBudget(std::move(*first), budget, route);
  const auto page = shapeBody(first->text, route, call.fields);
  // A page that the remembered size made smaller always says so; when it does not fit with that
  // note, it is fitted (or cut) like any other.
  if (remembered > 0 && page && page->records.size() <= remembered) first->note = rememberedPageNote(route, remembered);
  if (first->text.size() + first->note.size() <= budget.bytes() || !paged || !page) {
    return cutToBudget(std::move(*first), budget, route);
  }

  // The note takes room too; its page size has at most as many digits as the page's count.
  const std::size_t firstBytes = first->text.size();
  const std::size_t reserve =
      fittedPageNote(route, page->records.size(), firstBytes, budget).size() + growthRoom(*page, route, budget, url);
  const std::size_t room = budget.bytes() > reserve ? budget.bytes() - reserve : 0;
  const std::size_t pageSize = recordsFitting(*page, firstBytes, room);
  // An API that sent more records than it was asked for would only send them again.
  if (pageSize == 0 || pageSize >= page->records.size() || (asked > 0 && pageSize >= asked)) {
    return cutToBudget(std::move(*first), budget, route);
  }
  call.fittedPageSize.store(pageSize);
  std::string().swap(first->text);  // the large page goes before the smaller one comes

  auto second = send(sized(pageSize));
  if (!second) return second;
  if (second->isError) {
    second->note = smallerPageFailedNote(route, pageSize, firstBytes, budget);
  } else {
    shapeBody(second->text, route, call.fields);
    second->note = fittedPageNote(route, pageSize, firstBytes, budget);
    // A page that still does not fit holds more than was asked for: say what came instead.
    if (second->text.size() + second->note.size() > budget.bytes()) {
      second->note = stillTooLargeNote(route, pageSize, firstBytes, second->text.size(), budget);
    }
  }
  return cutToBudget(std::move(*second), budget, route);
}

}  // namespace ovmcp::mcpcore
