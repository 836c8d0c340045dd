/*
 * Holds what the cursor-paged list tools share: the names of their query parameters and the schema
 * properties for them, where each caller supplies only the filter description.
 */
#include "mcpcore/tools/collection_parameters.hpp"

#include "mcpcore/tools/schema.hpp"

namespace ovmcp::mcpcore::tools {

const std::vector<std::string>& CollectionQueryParams() {
  // Built on the first call and kept for the rest of the program, so callers may hold the returned
  // reference.
  static const std::vector<std::string> params = {"filter", "q", "since", "until", "after", "limit"};
  return params;
}

Value CollectionParameters(std::string_view filterDescription) {
  // The keys are the same six names CollectionQueryParams returns; a parameter added to one list
  // needs adding to the other.
  return Object({
      {"after", Property("string",
                         "Opaque pagination cursor supplied by Varnetis via the 'link' response header and the "
                         "'next' field.")},
      {"filter", Property("string", filterDescription)},
      {"limit", Property("integer", "Maximum number of items to return per page (default 100, maximum 1000).",
                         {{"default", 100}, {"maximum", 1000}, {"minimum", 1}})},
      {"q", Property("string", "Free-text search across the resource's displayable fields.")},
      {"since", Property("string", "Only return items modified at or after this ISO-8601 timestamp.",
                         {{"format", "date-time"}})},
      {"until", Property("string", "Only return items modified at or before this ISO-8601 timestamp.",
                         {{"format", "date-time"}})},
  });
}

}  // namespace ovmcp::mcpcore::tools
