/*
 * Defines the ContractsPut tool, which creates or updates a contract from a single body argument.
 * There is no path parameter, so the contract to update is matched inside the body by id or
 * externalId. The body embeds two nested item schemas, for documents and line items, built by
 * local helpers. Payment method and contract type come from enumerations through allOf. The schema
 * text is serialised once into a function-local static.
 */
#include "mcpcore/tools/enumerations.hpp"
#include "mcpcore/writeroutes/body_schemas.hpp"
#include "mcpcore/writeroutes/writeroutes.hpp"

namespace ovmcp::mcpcore::writeroutes {

using namespace tools;

namespace {

// A linked document is only a description and a URL, and both may be null.
Value documentItem() {
  return ClosedObject(Object({
                          {"description", NullableString("A description of the document")},
                          {"linkUrl", NullableString("A URL linking to the document")},
                      }),
                      "A document linked to a contract");
}

// A line item carries an amount and its currency, and the base-currency figures are wrapped in
// ReadOnly. The rule that either all line items have an externalId or none do is stated only in
// text. unitCount is a nullable int32.
Value lineItem() {
  return ClosedObject(
      Object({
          {"amount",
           Property(Nullable("number"), "The amount, in the currency given by currency", {{"format", "double"}})},
          {"baseAmount", ReadOnly(Property(Nullable("number"), "The amount converted to your base currency",
                                           {{"format", "double"}}))},
          {"baseCurrency", ReadOnly(NullableString("Your base ISO currency code"))},
          {"currency", NullableString("The ISO currency code for amount. Defaults to your base currency.")},
          {"description", NullableString("A description of the line item")},
          {"endDate", NullableDateTime("(ISO format) The line item's end date")},
          {"externalId", NullableString("Your own external ID for the line item. Either all line items have one, "
                                        "or none do.")},
          {"notes", NullableString("Notes about the line item")},
          {"startDate", NullableDateTime("(ISO format) The line item's start date")},
          {"unitCount", Property(Nullable("integer"), "The number of units", {{"format", "int32"}})},
      }),
      "A line item on a contract");
}

}  // namespace

// Each call wraps the cached schema text in a new tool.
mcp::Tool NewContractsPutMCPTool() {
  // type is the one body field built with Untyped rather than a nullable helper, so its shape
  // comes wholly from the contract type enumeration. terminationNoticeDays is a nullable int32,
  // and agreementDate defaults to the current time on creation according to its description.
  static const std::string schema = BodyToolSchema(
      "The fields you can set when creating or updating a contract.",
      Object({
          {"agreementDate", NullableDateTime("(ISO format) The agreement date. Defaults to now on creation.")},
          {"businessOwnerEmail", NullableString("The email address of the contract's business owner")},
          {"documents", Property(Nullable("array"), "Documents linked to the contract", {{"items", documentItem()}})},
          {"externalId", NullableString("Your own external ID for the contract. Supply to match an existing "
                                        "contract on update.")},
          {"id", NullableString("The contract's Varnetis ID. Supply to update an existing contract.")},
          {"isAutomaticRenewal", Property(Nullable("boolean"), "Whether the contract renews automatically")},
          {"isRolling", Property(Nullable("boolean"), "Whether the contract is a rolling contract")},
          {"lineItems", Property(Nullable("array"), "The contract's line items", {{"items", lineItem()}})},
          {"notes", NullableString("Notes about the contract")},
          {"paymentMethod", NullAllOf(PaymentMethodEnumeration(), "The payment method")},
          {"ref", NullableString("A reference for the contract, e.g. a PO number")},
          {"renewalDate", NullableDateTime("(ISO format) The renewal date")},
          {"startDate", NullableDateTime("(ISO format) The contract's start date")},
          {"terminationNoticeDays",
           Property(Nullable("integer"), "The number of days' notice required to terminate the contract",
                    {{"format", "int32"}})},
          {"type", Untyped("The contract type", {{"allOf", AllOf(ContractTypeEnumeration())}})},
          {"vendorName", NullableString("The vendor name")},
      }));
  // The description restates the matching by id or externalId, the all-or-none rule for line-item
  // externalIds, and the required scope.
  return MakeTool("ContractsPut",
                  "Create or update a contract - Creates a contract, or updates an existing one matched by its "
                  "'id' or your own 'externalId'. Either all line items carry an 'externalId' or none do. Set the "
                  "business owner with 'businessOwnerEmail'. **Required scope:** 'Contracts.Write' (Write access "
                  "to contracts)",
                  schema);
}

}  // namespace ovmcp::mcpcore::writeroutes
