/*
 * Builds the string enumerations of the request-body schemas, each from a fixed list passed to
 * Enumeration; every call returns a new value.
 */
#include "mcpcore/tools/enumerations.hpp"

#include "mcpcore/tools/schema.hpp"

namespace ovmcp::mcpcore::tools {

Value PlatformEnumeration() { return Enumeration({"Mac", "Windows", "iOS", "Android", "ChromeOS", "Linux"}); }

Value PersonTypeEnumeration() { return Enumeration({"Employee", "Contractor", "ServiceAccount", "External"}); }

Value PersonStatusEnumeration() { return Enumeration({"New", "Terminated", "Active", "Unknown"}); }

Value ContactOrUserEnumeration() { return Enumeration({"Contact", "User"}); }

Value PaymentMethodEnumeration() { return Enumeration({"CreditCard", "Invoice"}); }

Value ContractTypeEnumeration() {
  return Enumeration({"OrderForm", "MSA", "GenericContract", "PurchaseOrder", "Subscription"});
}

// Goes through StringArray instead of Enumeration, so the caller places these seven names under a
// status schema of its own.
Value ApplicationStatusValues() {
  return StringArray({"New", "InReview", "Managed", "Accepted", "Ignored", "PlanToClose", "Closed"});
}

}  // namespace ovmcp::mcpcore::tools
