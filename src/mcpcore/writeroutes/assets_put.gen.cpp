/*
 * Defines the AssetsPut tool, which creates a device or replaces one wholesale. The path id is
 * optional according to its description. The body lists the settable fields, and none of them is
 * wrapped in ReadOnly. Omitted fields are cleared, so a caller replacing a device has to resend
 * every value it wants kept.
 */
#include "mcpcore/tools/enumerations.hpp"
#include "mcpcore/writeroutes/body_schemas.hpp"
#include "mcpcore/writeroutes/writeroutes.hpp"

namespace ovmcp::mcpcore::writeroutes {

using namespace tools;

// Each call wraps the cached schema text in a new tool.
mcp::Tool NewAssetsPutMCPTool() {
  // Both the path property and the body carry an id, and the tool description says that either one
  // selects the device to replace. The purchase date is named purchasedDate here. The customFields
  // description spells out the accepted value shapes: string, number, date, string array or link
  // object.
  static const std::string schema = BodyToolSchema(
      "id", Property("string", "Optional Varnetis device ID to replace. If omitted a new device is created."),
      "The fields you can set when creating or replacing a device. Omitted fields are cleared.",
      Object({
          {"assetTag", NullableString("The asset tag")},
          {"assetType", NullableString("The asset type, e.g. Laptop")},
          {"assignedToEmail", NullableString("Assign the asset to a person by email address. Pass null to unassign.")},
          {"customFields",
           OpenCustomFields("Custom field values, keyed by the field's lookup key. Each value is the field's value "
                            "directly: a string (text/single-select), a number, an ISO-8601 date, an array of "
                            "strings (multi-select), or a link object ({ href, description }).")},
          {"disposalDate", NullableDateTime("(ISO format) The disposal date")},
          {"enrolledDtm", NullableDateTime("(ISO format) The date the asset was enrolled")},
          {"hardwareVendor", NullableString("The hardware vendor (manufacturer). Required when creating an asset.")},
          {"id", NullableString("The asset's Varnetis ID. Supply to replace an existing asset; omit to create one.")},
          {"isEncrypted", Property(Nullable("boolean"), "Whether the asset's storage is encrypted")},
          {"lifespanExpirationDate", NullableDateTime("(ISO format) The end of the asset's useful life")},
          {"locationName", NullableString("Assign the asset to a location by name (a location is found or "
                                          "created). Pass null to clear.")},
          {"modelName", NullableString("The model name. Required when creating an asset.")},
          {"netPrice", Property(Nullable("number"), "The net price, in the currency given by netPriceCurrency",
                                {{"format", "double"}})},
          {"netPriceCurrency", NullableString("The ISO currency code for netPrice. Defaults to your base currency.")},
          {"notes", NullableString("Notes about the asset")},
          {"osVersion", NullableString("The operating system version")},
          {"platform", NullAllOf(PlatformEnumeration(), "The asset's operating system platform")},
          {"purchasedDate", NullableDateTime("(ISO format) The purchase date")},
          {"serialNumber", NullableString("The serial number")},
          {"status", NullableString("The device's status. This is the status's reference ID; custom statuses are "
                                    "prefixed 'user_'. Defaults to New on creation.")},
          {"warrantyExpirationDate", NullableDateTime("(ISO format) The warranty expiration date")},
      }));
  // hardwareVendor and modelName are nullable strings like the other fields. The rule that they
  // are needed on creation is stated in this description and in their own descriptions.
  return MakeTool("AssetsPut",
                  "Create or replace a device - Creates a new device, or fully replaces an existing one when an ID "
                  "is supplied (in the route or in the body). When creating, 'hardwareVendor' and 'modelName' are "
                  "required. Assign the device to a person with 'assignedToEmail' and to a location with "
                  "'locationName' (a location is created if needed). 'netPrice' is converted to your base "
                  "currency. **Required scope:** 'Assets.Write' (Write access to devices)",
                  schema);
}

}  // namespace ovmcp::mcpcore::writeroutes
