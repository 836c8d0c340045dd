/*
 * Defines the AssetsPatch tool: a device ID path parameter named id and a closed body of device
 * fields for a partial update. The writable fields are nullable strings, dates, numbers or
 * booleans. Record metadata, identifiers, model, vendor and the location object are wrapped in
 * ReadOnly. The location is set through locationName instead, and the assigned person through
 * assignedToEmail. netPrice is a nullable double paired with netPriceCurrency. The schema text is
 * built once into a function-local static and reused on every call.
 */
#include "mcpcore/tools/enumerations.hpp"
#include "mcpcore/tools/shared_schemas.hpp"
#include "mcpcore/tools/user_reference.hpp"
#include "mcpcore/writeroutes/body_schemas.hpp"
#include "mcpcore/writeroutes/writeroutes.hpp"

namespace ovmcp::mcpcore::writeroutes {

using namespace tools;

// The purchase date is `purchaseDate` here, unlike `purchasedDate` of the full replacement; the
// service names it so on this operation.
mcp::Tool NewAssetsPatchMCPTool() {
  // Both the path parameter and the body have an id member. The path one is a plain string, while
  // the body one is nullable and wrapped in ReadOnly. platform is built with NullAllOf over the
  // platform enumeration rather than as a nullable string, so its shape comes through allOf.
  static const std::string schema = BodyToolSchema(
      "id", Property("string", kDeviceIdDescription),
      "Selected device fields to update. Omitted fields are left unchanged; fields set to null are cleared.",
      Object({
          {"assetTag", NullableString("The asset tag")},
          {"assetType", ReadOnly(NullableString("The asset type"))},
          {"assignedToEmail", NullableString("Assign the device to a person by email address. Pass null to unassign.")},
          {"createdBy", ReadOnly(NullAllOf(UserReference(), "The user that created the device record"))},
          {"createdDtm", ReadOnly(NullableDateTime("The timestamp for when the device record was created"))},
          {"customFields", OpenCustomFields("Custom field values to set, keyed by the field's lookup key")},
          {"description", NullableString("A description of the device")},
          {"deviceName", NullableString("The device name")},
          {"disposalDate", NullableDateTime("(ISO format) The disposal date")},
          {"enrolledDtm", NullableDateTime("(ISO format) The date the device was enrolled")},
          {"externalId",
           ReadOnly(NullableString("The device's external ID, sourced from the integration that imported it."))},
          {"hardwareVendor", ReadOnly(NullableString("The hardware vendor (manufacturer)"))},
          {"id", ReadOnly(NullableString("The device's Varnetis ID"))},
          {"isEncrypted", Property(Nullable("boolean"), "Whether the device's storage is encrypted")},
          {"lastModifiedBy", ReadOnly(NullAllOf(UserReference(), "The user that last modified the device record"))},
          {"lastModifiedDtm", ReadOnly(NullableDateTime("The timestamp for when the device record was last modified"))},
          {"lastSyncDtm", ReadOnly(NullableDateTime("The timestamp of the device's last sync from an integration."))},
          {"lifespanExpirationDate", NullableDateTime("(ISO format) The end of the device's useful life")},
          {"location",
           ReadOnly(NullAllOf(LocationObject(), "The device's location. To set the location, use locationName."))},
          {"locationName", NullableString("Assign the device to a location by name (a location is found or "
                                          "created). Pass null to clear.")},
          {"modelName", ReadOnly(NullableString("The model name"))},
          {"netPrice", Property(Nullable("number"), "The net price, in the currency given by netPriceCurrency",
                                {{"format", "double"}})},
          {"netPriceCurrency", NullableString("The ISO currency code for netPrice")},
          {"notes", NullableString("Notes about the device")},
          {"osVersion", NullableString("The operating system version")},
          {"platform", NullAllOf(PlatformEnumeration(), "The device's operating system platform")},
          {"purchaseDate", NullableDateTime("(ISO format) The purchase date")},
          {"serialNumber", NullableString("The serial number")},
          {"status", NullableString("The device's status, e.g. Deployed")},
          {"warrantyExpirationDate", NullableDateTime("(ISO format) The warranty expiration date")},
      }));
  // MakeTool pairs the name with a description that restates the omit-versus-null rules and the
  // required scope. The requirement that at least one body field be supplied is stated in this
  // text.
  return MakeTool("AssetsPatch",
                  "Update selected details of a device - Partially updates a device: only the fields present in "
                  "the request body are changed. Omitting a field leaves it untouched, whereas sending an explicit "
                  "'null' clears it. At least one field must be supplied. **Required scope:** 'Assets.Write' "
                  "(Write access to devices)",
                  schema);
}

}  // namespace ovmcp::mcpcore::writeroutes
