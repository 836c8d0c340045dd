#pragma once
// The `filter` descriptions of the nine list tools that document their resource's filter
// vocabulary.
#include <string>

namespace ovmcp::mcpcore::tools {

std::string ApplicationsFilterDescription();
std::string ApplicationUsersFilterDescription();
std::string AssetsFilterDescription();
std::string AuditLogFilterDescription();
std::string ContractsFilterDescription();
std::string PeopleFilterDescription();
std::string PersonAppsFilterDescription();
std::string WorkflowsFilterDescription();
std::string WorkflowRunsFilterDescription();

}  // namespace ovmcp::mcpcore::tools
