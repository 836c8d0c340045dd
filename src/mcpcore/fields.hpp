#pragma once
// The `fields` argument: which members of each record a tool returns, when results are held to
// a budget (serve --max-result-tokens).
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "mcpcore/route.hpp"
#include "platform/json/json.hpp"
#include "platform/json/raw.hpp"
#include "platform/mcp/server.hpp"

namespace ovmcp::mcpcore {

// Longer lists are refused: a record has far fewer members.
inline constexpr std::size_t kMaxFieldsBytes = 4096;

// Whether the route returns records, so that `fields` applies: the lists, and the tools that
// get one record by its id.
bool returnsRecords(const Route& route);

// The member paths the `fields` argument names; nothing when it is absent, null, or names none
// (empty, blanks or commas only). A value that is not such a text is an error result.
std::expected<std::optional<json::raw::Paths>, mcp::CallToolResult> readFields(const json::Value& arguments);

// The tool's raw input schema with the optional `fields` property added.
std::string withFieldsProperty(const std::string& rawSchema);

}  // namespace ovmcp::mcpcore
