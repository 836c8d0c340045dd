/*
 * Builds the audit log list tool from the same six collection parameters as the other lists, with
 * the audit filter description; its long description text is what sets it apart.
 */
#include "mcpcore/tools/collection_parameters.hpp"
#include "mcpcore/tools/filter_vocabularies.hpp"
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/tools.hpp"

namespace ovmcp::mcpcore::tools {

mcp::Tool NewAuditLogLogsMCPTool() {
  static const std::string schema = SchemaText(ToolSchema(CollectionParameters(AuditLogFilterDescription())));
  // The description warns that the next cursor is returned even on the last page, so an agent that
  // pages until next is missing would never stop; the stop rule it gives is a page with no
  // results. The limit it states, default 100 and at most 1000, matches the limit property in
  // CollectionParameters.
  return MakeTool(
      "AuditLogLogs",
      "List audit log events - Returns audit log events for your organization, oldest first. The audit log is a "
      "continuous, append-only stream. Pagination is cursor-based but differs from the rest of the Varnetis API: "
      "the response's 'next' field (and the 'link' response header, 'rel='next'') always returns a cursor URL "
      "\u2014 even on the last page \u2014 so you can keep following it to receive new events as they are "
      "written. Page until no further 'results' are returned, then poll the same 'next' URL periodically to pick "
      "up new events. Narrow results with 'since'/'until' (a time window \u2014 by default the last 7 days), a "
      "SCIM-style 'filter' (all operators except '[ ]'), or a free-text 'q' query (matches the actor/target name, "
      "target email, and exactly matches event ID, event type, target ID and target type). Use "
      "'sortOrder=DESCENDING' to return newest events first. 'limit' defaults to 100 (maximum 1000).",
      schema);
}

}  // namespace ovmcp::mcpcore::tools
