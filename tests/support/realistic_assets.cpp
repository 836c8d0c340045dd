// Devices.
#include "support/realistic_records.hpp"
#include "support/realistic_vocabulary.hpp"

namespace ovmcp::testsupport {

using namespace vocabulary;

// Every value comes from one stream keyed by the seed, "asset" and i, drawn in the order written
// here. That includes the members of the returned object, because a braced list evaluates left to
// right. Moving, adding or removing a draw changes every later value of this asset, but no other
// record.
ApiJson RealisticRecords::Asset(std::size_t i) const {
  SeededRandom rng(seed_, "asset", i);
  const DeviceModel& model = rng.Pick(DeviceModels());
  const std::size_t locationIndex = rng.Below(Locations().size());
  const Location& location = Locations()[locationIndex];
  // Deployed fills four of the eight slots, so it comes up more often than any other status.
  const std::string status = rng.Pick(std::vector<std::string>{"Deployed", "Deployed", "Deployed", "Deployed",
                                                               "In stock", "In repair", "Retired", "Lost"});
  // Only these statuses carry a holder; the others get null assignedTo and assignedToEmail.
  const bool assigned = status == "Deployed" || status == "In repair" || status == "Lost";
  // The holder comes from its own role stream, so drawing it even for unassigned assets never
  // shifts rng.
  const std::size_t holder = personFor("assetHolder", i);
  const Name n = name(holder);
  const bool phone = model.platform == "iOS" || model.platform == "Android" || model.platform == "iPadOS";

  std::string serial;
  for (int k = 0; k < 12; ++k) serial += "ABCDEFGHJKLMNPQRSTUVWXYZ0123456789"[rng.Below(34)];
  const std::string tag = std::to_string(100000 + i);
  // An assigned phone or tablet is named after its holder, as the first name plus "'s " plus the
  // model. Everything else gets "LF-", the country code and the tag, e.g. i = 7 in GB gives
  // "LF-GB-100007".
  const std::string deviceName =
      phone && assigned ? n.first + "'s " + model.model : "LF-" + location.countryCode + "-" + tag;

  const std::int64_t created = createdAt(rng, i, sizes_.assets);
  // Purchase comes up to 40 days before creation; warranty and lifespan below add three and four
  // 365-day years to it.
  const std::int64_t purchased = created - rng.Between(0, 40) * kDay;
  const std::int64_t lastSync = kNow - rng.Between(300, 20 * kDay);
  // netPrice scales the model price by a whole percent from 90 to 110, e.g. 1199.0 × 105 / 100 =
  // 1258.95.
  return {
      {"id", Id("asset", i)},
      {"deviceName", deviceName},
      {"assetTag", "LF-" + tag},
      {"serialNumber", serial},
      {"status", status},
      {"platform", model.platform},
      {"osVersion", rng.Pick(model.osVersions)},
      {"modelName", model.model},
      {"hardwareVendor", model.vendor},
      {"description", model.model + " for " + rng.Pick(Departments()) + " (" + location.name + ")"},
      {"notes", rng.Chance(40) ? rng.Pick(Notes()) : ""},
      {"supplier", rng.Pick(Suppliers())},
      {"assignedTo", assigned ? userRef(holder) : ApiJson(nullptr)},
      {"assignedToEmail", assigned ? ApiJson(n.email) : ApiJson(nullptr)},
      {"location",
       {{"id", Id("location", locationIndex)}, {"name", location.name}, {"countryCode", location.countryCode}}},
      {"locationName", location.name},
      {"netPrice", model.price * static_cast<double>(rng.Between(90, 110)) / 100.0},
      {"netPriceCurrency", location.currency},
      {"isEncrypted", rng.Chance(92)},
      {"purchasedDate", Date(purchased)},
      {"warrantyExpirationDate", Date(purchased + 3 * 365 * kDay)},
      {"lifespanExpirationDate", Date(purchased + 4 * 365 * kDay)},
      {"disposalDate", status == "Retired" ? ApiJson(Date(modifiedAfter(rng, created))) : ApiJson(nullptr)},
      {"enrolledDtm", Timestamp(created + rng.Between(0, 5) * kDay)},
      {"lastSyncDtm", rng.Chance(10) ? ApiJson(nullptr) : ApiJson(Timestamp(lastSync))},
      {"mdm",
       {{"provider", rng.Pick(std::vector<std::string>{"Jamf Pro", "Microsoft Intune", "Kandji"})},
        {"deviceId", rng.Uuid()},
        {"compliance", rng.Chance(85) ? "Compliant" : "Non-compliant"}}},
      {"customFields", customFieldValues("asset", i)},
      {"deleted", rng.Chance(2)},
      {"createdBy", userRef(personFor("assetCreator", i))},
      {"createdDtm", Timestamp(created)},
      {"lastModifiedBy", userRef(personFor("assetModifier", i))},
      {"lastModifiedDtm", Timestamp(modifiedAfter(rng, created))},
  };
}

}  // namespace ovmcp::testsupport
