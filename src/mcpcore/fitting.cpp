// A tool call whose result is held to the budget. List pages are fitted by the API, not cut:
// a page too large is asked for again with as many records as the first reply shows will fit,
// so the agent gets a page the API sent, with a next link that is right.
#include "mcpcore/fields.hpp"
#include "mcpcore/forwarder.hpp"
#include "mcpcore/page.hpp"

namespace ovmcp::mcpcore {
namespace {

// Makes a success body ready for the agent: compact when it is JSON, records projected onto
// `fields`. Returns where a list page's records are.
std::optional<Page> shapeBody(std::string& body, const Route& route, const std::optional<json::raw::Paths>& fields) {
  if (!json::raw::Valid(body)) return std::nullopt;
  json::raw::Compact(body);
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

}  // namespace

Result<mcp::CallToolResult> forwarder::withinBudget(const Context& ctx, const CallTarget& target,
                                                    const json::Value& arguments, http::URL url,
                                                    const std::optional<std::string>& body,
                                                    const std::optional<json::raw::Paths>& fields) const {
  const std::string_view sizeParameter = pageSizeParameter(route_);
  const bool paged = !sizeParameter.empty();
  auto sized = [&](std::size_t pageSize) {
    json::Value changed = arguments;
    changed[std::string(sizeParameter)] = pageSize;
    http::URL out = url;
    bindQuery(changed, out, route_);
    return out;
  };
  std::size_t remembered = 0;
  std::size_t asked = 0;  // the page size the first request names, when known
  if (paged && !given(arguments, sizeParameter)) {
    remembered = fittedPageSize_.load();
    if (remembered > 0) url = sized(remembered);
    asked = remembered;
  } else if (paged) {
    const auto& value = arguments[std::string(sizeParameter)];
    if (value.is_number() && value.get<double>() >= 1) asked = static_cast<std::size_t>(value.get<double>());
  }

  auto first = doRequest(ctx, url, body, target.Transport);
  if (!first) return first;
  if (first->isError) return cutToBudget(std::move(*first), budget_, route_);
  const auto page = shapeBody(first->text, route_, fields);
  if (first->text.size() <= budget_.bytes() || !paged || !page) {
    // Said only where it fits: a page that fits is never cut for the sake of its note.
    std::string note = remembered > 0 ? rememberedPageNote(route_, remembered) : std::string();
    if (first->text.size() + note.size() <= budget_.bytes()) first->note = std::move(note);
    return cutToBudget(std::move(*first), budget_, route_);
  }

  // The note takes room too; its page size has at most as many digits as the page's count.
  const std::size_t firstBytes = first->text.size();
  const std::size_t noteBytes = fittedPageNote(route_, page->records.size(), firstBytes, budget_).size();
  const std::size_t room = budget_.bytes() > noteBytes ? budget_.bytes() - noteBytes : 0;
  const std::size_t pageSize = recordsFitting(*page, firstBytes, room);
  // An API that sent more records than it was asked for would only send them again.
  if (pageSize == 0 || pageSize >= page->records.size() || (asked > 0 && pageSize >= asked)) {
    return cutToBudget(std::move(*first), budget_, route_);
  }
  fittedPageSize_.store(pageSize);
  std::string().swap(first->text);  // the large page goes before the smaller one comes

  auto second = doRequest(ctx, sized(pageSize), body, target.Transport);
  if (!second) return second;
  if (second->isError) {
    second->note = smallerPageFailedNote(route_, pageSize, firstBytes, budget_);
  } else {
    shapeBody(second->text, route_, fields);
    second->note = fittedPageNote(route_, pageSize, firstBytes, budget_);
    // A page that still does not fit holds more than was asked for: say what came instead.
    if (second->text.size() + second->note.size() > budget_.bytes()) {
      second->note = stillTooLargeNote(route_, pageSize, firstBytes, second->text.size(), budget_);
    }
  }
  return cutToBudget(std::move(*second), budget_, route_);
}

}  // namespace ovmcp::mcpcore
