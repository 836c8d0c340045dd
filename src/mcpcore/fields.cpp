/*
 * Parses the `fields` argument into a tree of member paths and adds that argument to a tool's
 * input schema. readFields splits the text on commas, trims each item and passes it to addPath,
 * which merges it into one shared tree. A node with no children stands for the whole member, so a
 * shorter path overrides longer ones in either order. Problems come back as tool error results,
 * not handler errors.
 */
#include "mcpcore/fields.hpp"

#include "platform/text/chars.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::mcpcore {
namespace {

constexpr const char* kDescription =
    "Only these members of each record, comma-separated, with dots for nested members: id,name,vendor.name. "
    "Records keep their member order; a member a record lacks is left out. Results are held to a size limit, "
    "so ask for the members you need when you need many records: more of them then fit on a page.";

// Adds one dotted path; false when one of its names is empty.
bool addPath(json::raw::Paths& paths, std::string_view path) {
  json::raw::Paths* at = &paths;
  while (true) {
    const std::size_t dot = path.find('.');
    const std::string_view name = path.substr(0, dot);
    // Catches a leading, trailing or doubled dot, as in ".name" or "vendor..name".
    if (name.empty()) return false;
    const bool existed = at->members.contains(name);
    json::raw::Paths& below = at->members[std::string(name)];
    // With "vendor" then "vendor.name", the second path stops here; in the other order, the clear
    // below drops name. Either way vendor is kept whole.
    if (existed && below.members.empty()) return true;  // an earlier path keeps it whole
    if (dot == std::string_view::npos) {
      below.members.clear();  // the whole member: narrower paths are moot
      return true;
    }
    at = &below;
    path = path.substr(dot + 1);
  }
}

mcp::CallToolResult invalid(std::string why) { return mcp::CallToolResult::Error("invalid \"fields\": " + why); }

}  // namespace

// Only read-only routes qualify: a list, or one with path parameters such as a lookup by id.
bool returnsRecords(const Route& route) {
  return route.ReadOnlyHint && (route.Collection || !route.PathParams.empty());
}

std::expected<std::optional<json::raw::Paths>, mcp::CallToolResult> readFields(const json::Value& arguments) {
  const auto it = arguments.find("fields");
  if (it == arguments.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) {
    return std::unexpected(invalid(std::string("want a text of comma-separated member names such as "
                                               "\"id,name,vendor.name\", not ") +
                                   it->type_name()));
  }
  const std::string& text = it->get_ref<const std::string&>();
  if (text.size() > kMaxFieldsBytes) {
    return std::unexpected(invalid("longer than " + std::to_string(kMaxFieldsBytes) + " bytes; name fewer members"));
  }
  json::raw::Paths paths;
  bool any = false;
  for (std::size_t from = 0;;) {
    const std::size_t comma = text.find(',', from);
    // When no comma is left, comma is npos and substr takes the rest of the text.
    const std::string_view item = text::TrimSpace(std::string_view(text).substr(from, comma - from));
    if (!item.empty()) {
      if (!addPath(paths, item)) {
        return std::unexpected(invalid(Quote(item) + " has an empty member name; write nested members as vendor.name"));
      }
      any = true;
    }
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  // A text of blanks and commas only, such as " , ,", counts as no fields at all.
  if (!any) return std::nullopt;
  return paths;
}

std::string withFieldsProperty(const std::string& rawSchema) {
  auto schema = json::Parse(rawSchema);
  if (!schema || !schema->is_object()) return rawSchema;  // registration reports a bad schema
  (*schema)["properties"]["fields"] = {{"description", kDescription}, {"type", "string"}};
  auto text = json::Encode(*schema, {.indent = "  "});
  // If encoding fails, the schema goes out without the fields property.
  return text ? std::move(*text) : rawSchema;
}

}  // namespace ovmcp::mcpcore
