// Applications, their accounts, and a person's applications.
#include <algorithm>

#include "support/realistic_records.hpp"
#include "support/realistic_vocabulary.hpp"

namespace ovmcp::testsupport {

using namespace vocabulary;

namespace {

// Position of name in the category vocabulary; a name not in the list gives end - begin == size,
// which the modulo turns into 0.
std::size_t categoryIndex(const std::string& name) {
  const auto& all = vocabulary::Categories();
  return static_cast<std::size_t>(std::find(all.begin(), all.end(), name) - all.begin()) % all.size();
}

// Keeps lowercase letters and digits, lowercases ASCII capitals and drops everything else:
// "lumenfold-hq" becomes "lumenfoldhq".
std::string slug(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
    if (c >= 'A' && c <= 'Z') out += static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

ApiJson RealisticRecords::App(std::size_t i) const {
  // The generator is seeded by the seed, "app" and i, so App(i) gives the same record on every
  // call; reordering or adding draws below changes every later value of the record. The braced
  // return list is evaluated left to right, so its draws are ordered too.
  SeededRandom rng(seed_, "app", i);
  const auto& catalogue = Applications();
  // The catalogue repeats: with C entries, app C + 3 is another instance of entry 3 named
  // InstanceNames()[0], and app 2C + 3 uses InstanceNames()[1].
  const Application& base = catalogue[i % catalogue.size()];
  ApiJson instanceName = nullptr;
  if (i >= catalogue.size()) {
    instanceName = InstanceNames()[(i / catalogue.size() - 1) % InstanceNames().size()];
  } else if (rng.Chance(20)) {
    instanceName = rng.Pick(InstanceNames());
  }
  ApiJson otherCategories = ApiJson::array();
  // rng.Below(3) extra categories, each drawn independently, so they may repeat each other or the
  // main category.
  for (std::uint64_t k = rng.Below(3); k > 0; --k)
    otherCategories.push_back(category(rng.Below(vocabulary::Categories().size())));

  const std::int64_t created = createdAt(rng, i, sizes_.apps);
  ApiJson licenses = ApiJson::array();
  for (std::uint64_t k = rng.Below(4); k > 0; --k) {
    const std::int64_t start = created + rng.Between(0, 200) * kDay;
    const long long seats = rng.Pick(std::vector<long long>{5, 10, 25, 50, 100, 250, 1000});
    // k is at most 3, so app 7's licenses are keyed 71 to 73 and never collide with another app's.
    licenses.push_back({
        {"id", Id("license", i * 10 + k)},
        {"name", rng.Pick(LicenseNames())},
        {"seats", seats},
        {"assignedSeats", rng.Between(0, seats)},
        {"pricePerSeat", static_cast<double>(rng.Between(300, 9000)) / 100.0},
        {"currency", rng.Pick(std::vector<std::string>{"USD", "EUR", "GBP"})},
        {"billingPeriod", rng.Chance(70) ? "Annual" : "Monthly"},
        {"startDate", Date(start)},
        {"renewalDate", Date(start + 365 * kDay * rng.Between(1, 3))},
        {"terminatedDate", rng.Chance(15) ? ApiJson(Date(start + rng.Between(30, 700) * kDay)) : ApiJson(nullptr)},
        {"lastModifiedDtm", Timestamp(modifiedAfter(rng, start))},
    });
  }
  ApiJson owners = ApiJson::array();
  // Owner keys i*3 + k keep each app's owners apart from the next app's keys.
  for (std::uint64_t k = rng.Between(1, 2); k > 0; --k) owners.push_back(userRef(personFor("appOwner", i * 3 + k)));
  // The account count is bounded by the size of an app's accounts list.
  const long long users = rng.Between(0, static_cast<long long>(sizes_.appUsers));
  const std::string subdomain = slug(rng.Pick(std::vector<std::string>{"lumenfold", "lumenfold-hq", "lf"}));
  // The vendor id is a hash of the vendor name, so every app of one vendor shares it.
  return {
      {"id", Id("app", i)},
      {"name", base.name},
      {"instanceName", instanceName},
      {"description", base.name + " for " + rng.Pick(Departments()) + ". " + rng.Pick(Notes())},
      {"status",
       rng.Pick(std::vector<std::string>{"Approved", "Approved", "Approved", "InReview", "NotApproved", "Retired"})},
      {"riskLevel", rng.Pick(std::vector<std::string>{"Low", "Low", "Medium", "High", "Critical"})},
      {"logoUrl", "https://logos.varnetis.example/" + base.domain + ".png?size=128&format=png"},
      {"signOnUrl", "https://" + subdomain + "." + base.domain + "/sso/saml?RelayState=%2Fhome"},
      {"vendor", {{"id", Id("vendor", SeededRandom::Hash(base.vendor) % 100000)}, {"name", base.vendor}}},
      {"mainCategory", category(categoryIndex(base.category))},
      {"otherCategories", otherCategories},
      {"licenses", licenses},
      {"userCount", users},
      {"activeUserCount", rng.Between(0, users)},
      {"owners", owners},
      {"integration",
       {{"type", rng.Pick(std::vector<std::string>{"Okta", "Google Workspace", "Direct API", "Browser extension",
                                                   "Finance & expenses"})},
        {"status", rng.Pick(std::vector<std::string>{"Connected", "Connected", "Connected", "Error", "Paused"})},
        {"lastSyncDtm", Timestamp(kNow - rng.Between(60, 3 * kDay))}}},
      {"customFields", customFieldValues("app", i)},
      {"deleted", rng.Chance(3)},
      {"createdBy", userRef(personFor("appCreator", i))},
      {"createdDtm", Timestamp(created)},
      {"lastModifiedDtm", Timestamp(modifiedAfter(rng, created))},
  };
}

ApiJson RealisticRecords::AppUser(std::size_t app, std::size_t i) const {
  // The max guards the modulo below against a people size of 0.
  const std::size_t people = std::max<std::size_t>(sizes_.people, 1);
  // Accounts take consecutive people from a per-app random start, wrapping: with 900 people and
  // start 880, account 30 is person 10.
  const std::size_t person = (SeededRandom(seed_, "appUsersStart", app).Below(people) + i) % people;
  // Distinct for every (app, account) pair while the account index stays below 1000003.
  const std::size_t key = app * 1000003 + i;
  SeededRandom rng(seed_, "appUser", key);
  const Name n = name(person);
  const std::int64_t created = createdAt(rng, i, sizes_.appUsers);
  ApiJson groups = ApiJson::array();
  for (std::uint64_t k = rng.Below(3); k > 0; --k) groups.push_back(Teams()[rng.Below(Teams().size())].name);
  std::string externalId = "U0";
  // Nine characters drawn from a 32-character alphabet, one Below(32) draw each.
  for (int k = 0; k < 9; ++k) externalId += "ABCDEFGHJKLMNPQRSTUVWXYZ23456789"[rng.Below(32)];
  return {
      {"id", Id("appUser", key)},
      {"appId", Id("app", app)},
      {"name", n.full()},
      {"email", n.email},
      {"status", rng.Pick(std::vector<std::string>{"Active", "Active", "Active", "Active", "Suspended", "Invited",
                                                   "Deactivated"})},
      {"externalId", externalId},
      {"personId", Id("person", person)},
      {"roles", rng.Chance(10) ? ApiJson::array({"Admin", "Member"}) : ApiJson::array({"Member"})},
      {"licenseName", rng.Pick(LicenseNames())},
      {"licenseAssignedDtm", Timestamp(created + rng.Between(0, 3600))},
      {"title", rng.Pick(JobTitles())},
      {"department", rng.Pick(Departments())},
      {"mfaEnabled", rng.Chance(85)},
      {"groups", groups},
      {"source", rng.Pick(std::vector<std::string>{"Okta", "Google Workspace", "SCIM", "Manual import (CSV)"})},
      {"lastLoginDtm", rng.Chance(12) ? ApiJson(nullptr) : ApiJson(Timestamp(modifiedAfter(rng, created)))},
      {"deleted", rng.Chance(2)},
      {"createdDtm", Timestamp(created)},
      {"lastModifiedDtm", Timestamp(modifiedAfter(rng, created))},
  };
}

ApiJson RealisticRecords::PersonApp(std::size_t person, std::size_t i) const {
  const std::size_t apps = std::max<std::size_t>(sizes_.apps, 1);
  // A person's applications are consecutive apps from a per-person random start, wrapping, so a
  // list longer than the app count repeats apps.
  const std::size_t appIndex = (SeededRandom(seed_, "personAppsStart", person).Below(apps) + i) % apps;
  // The whole App record is generated to copy its summary fields, so each entry costs one App
  // generation.
  const ApiJson app = App(appIndex);
  SeededRandom rng(seed_, "personApp", person * 1000003 + i);
  const Name n = name(person);
  const std::int64_t created = createdAt(rng, i, sizes_.personApps);
  return {
      {"id", app["id"]},
      {"name", app["name"]},
      {"status", app["status"]},
      {"vendor", app["vendor"]},
      {"mainCategory", app["mainCategory"]},
      {"logoUrl", app["logoUrl"]},
      {"app", ApiJson::array({{{"id", app["id"]}, {"instanceName", app["instanceName"]}, {"status", app["status"]}}})},
      {"appUser",
       {{"id", Id("appUser", appIndex * 1000003 + person)},
        {"name", n.full()},
        {"email", n.email},
        {"status", rng.Pick(std::vector<std::string>{"Active", "Active", "Active", "Suspended", "Invited"})},
        {"roles", ApiJson::array({"Member"})},
        {"licenseName", rng.Pick(LicenseNames())},
        {"lastLoginDtm", rng.Chance(12) ? ApiJson(nullptr) : ApiJson(Timestamp(modifiedAfter(rng, created)))},
        {"lastModifiedDtm", Timestamp(modifiedAfter(rng, created))},
        {"deleted", false}}},
  };
}

}  // namespace ovmcp::testsupport
