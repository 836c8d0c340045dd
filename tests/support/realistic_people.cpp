// People, their teams, and the users the SCIM interface lists (the first people).
#include "support/realistic_records.hpp"
#include "support/realistic_vocabulary.hpp"

namespace ovmcp::testsupport {

using namespace vocabulary;

// Person i takes its name and email from name(i), as ScimUser(i) does, so both lists describe one
// identity per index. Every other value comes from the "person" stream in the written order.
ApiJson RealisticRecords::Person(std::size_t i) const {
  SeededRandom rng(seed_, "person", i);
  const Name n = name(i);
  const std::size_t locationIndex = rng.Below(Locations().size());
  const Location& location = Locations()[locationIndex];
  const std::string department = rng.Pick(Departments());
  // Active fills five of the eight slots; only Leaver gets a leavingDate below.
  const std::string status = rng.Pick(std::vector<std::string>{"Active", "Active", "Active", "Active", "Active",
                                                               "Leaver", "Future starter", "On leave"});
  const std::int64_t created = createdAt(rng, i, sizes_.people);
  const std::int64_t start = created + rng.Between(0, 30) * kDay;
  ApiJson teams = ApiJson::array();
  // One or two independent team draws, which may pick the same team twice. Below(TeamCount())
  // keeps each index inside the team table.
  for (std::uint64_t k = 0, count = rng.Between(1, 2); k < count; ++k) teams.push_back(teamRef(rng.Below(TeamCount())));
  // Drawn separately from department, so the cost centre need not match it. With nine departments,
  // ids run from CC-1000 to CC-1080, e.g. a draw of 3 gives CC-1030.
  const std::string costCenterId = "CC-" + std::to_string(1000 + 10 * rng.Below(Departments().size()));
  // lineManager uses a separate "manager" stream that draws below i. Every manager therefore has a
  // lower index, and any chain of managers ends at person 0, who has none. Aliases reuse the
  // email's local part under another domain.
  return {
      {"id", Id("person", i)},
      {"firstName", n.first},
      {"lastName", n.last},
      {"displayName", n.full()},
      {"email", n.email},
      {"aliases", rng.Chance(30) ? ApiJson::array({n.email.substr(0, n.email.find('@')) + "@corvella-legacy.example"})
                                 : ApiJson::array()},
      {"employeeId", "E" + std::to_string(20000 + i)},
      {"loginName", n.email},
      {"jobTitle", rng.Pick(JobTitles())},
      {"personType",
       rng.Pick(std::vector<std::string>{"Employee", "Employee", "Employee", "Employee", "Contractor", "Intern"})},
      {"status", status},
      {"costCenter", department + " (" + costCenterId + ")"},
      {"costCenterId", costCenterId},
      {"organizationalUnit", "/Employees/" + department},
      {"location", location.name},
      {"locationId", Id("location", locationIndex)},
      {"locationCountryCode", location.countryCode},
      {"locationTimezone", location.timezone},
      {"timezone", location.timezone},
      {"phoneNumber", "+1 202 555 0" + std::to_string(100 + rng.Below(900))},
      {"personalAddress",
       {{"streetAddress1", std::to_string(rng.Between(1, 240)) + " " + rng.Pick(location.streets)},
        {"streetAddress2", rng.Chance(30) ? "Apt " + std::to_string(rng.Between(1, 40)) + "B" : ""},
        {"city", location.city},
        {"stateOrProvince", location.stateOrProvince},
        {"zipOrPostalCode", location.postalCode},
        {"countryCode", location.countryCode}}},
      {"lineManager", i == 0 ? ApiJson(nullptr) : userRef(SeededRandom(seed_, "manager", i).Below(i))},
      {"teams", teams},
      {"startDate", Date(start)},
      {"leavingDate", status == "Leaver" ? ApiJson(Date(modifiedAfter(rng, start))) : ApiJson(nullptr)},
      {"customFields", customFieldValues("person", i)},
      {"createdBy", userRef(personFor("personCreator", i))},
      {"createdDtm", Timestamp(created)},
      {"lastModifiedBy", userRef(personFor("personModifier", i))},
      {"lastModifiedDtm", Timestamp(modifiedAfter(rng, created))},
  };
}

ApiJson RealisticRecords::ScimUser(std::size_t i) const {
  SeededRandom rng(seed_, "scimUser", i);
  const Name n = name(i);
  const std::string id = Id("scimUser", i);
  const std::int64_t created = createdAt(rng, i, sizes_.scimUsers);
  std::string version;
  for (int k = 0; k < 16; ++k) version += "0123456789abcdef"[rng.Below(16)];
  ApiJson enterprise = {{"employeeNumber", "E" + std::to_string(20000 + i)}, {"department", rng.Pick(Departments())}};
  // Person 0 gets no manager member at all, whereas Person() gives null. The i > 0 test also keeps
  // Below(i) away from an empty range.
  if (i > 0) {
    const std::size_t manager = SeededRandom(seed_, "manager", i).Below(i);  // as in Person()
    enterprise["manager"] = {{"value", Id("scimUser", manager)}, {"displayName", name(manager).full()}};
  }
  // externalId links back to the person record. meta.location joins baseURL_ with the SCIM Users
  // path and the same id.
  return {
      {"schemas",
       {"urn:ietf:params:scim:schemas:core:2.0:User", "urn:ietf:params:scim:schemas:extension:enterprise:2.0:User"}},
      {"id", id},
      {"externalId", Id("person", i)},
      {"userName", n.email},
      {"name", {{"formatted", n.full()}, {"familyName", n.last}, {"givenName", n.first}}},
      {"displayName", n.full()},
      {"title", rng.Pick(JobTitles())},
      {"userType", "Employee"},
      {"preferredLanguage", rng.Pick(std::vector<std::string>{"en-GB", "en-US", "de-DE", "pt-BR", "ja-JP"})},
      {"active", rng.Chance(90)},
      {"emails", ApiJson::array({{{"value", n.email}, {"type", "work"}, {"primary", true}}})},
      {"urn:ietf:params:scim:schemas:extension:enterprise:2.0:User", enterprise},
      {"meta",
       {{"resourceType", "User"},
        {"created", Timestamp(created)},
        {"lastModified", Timestamp(modifiedAfter(rng, created))},
        {"location", baseURL_ + "/api/scim/v2/Users/" + id},
        {"version", "W/\"" + version + "\""}}},
  };
}

// Counts the vocabulary's teams; RealisticSizes has no say in it.
std::size_t RealisticRecords::TeamCount() const { return Teams().size(); }

// team must be below TeamCount().
ApiJson RealisticRecords::teamRef(std::size_t team) const {
  return {{"id", Id("team", team)}, {"name", Teams()[team].name}};
}

// With children, it scans every team for those whose parent is i and recurses into each one in
// table order. The table lists every parent before its children, so the recursion ends.
ApiJson RealisticRecords::team(std::size_t i, bool withChildren) const {
  SeededRandom rng(seed_, "team", i);
  const TeamNode& node = Teams()[i];
  // Creation times are spread over the size of the team table, not over any RealisticSizes count.
  const std::int64_t created = createdAt(rng, i, Teams().size());
  ApiJson out = {
      {"id", Id("team", i)},
      {"name", node.name},
      {"description", "The " + node.name + " team & everyone reporting into it."},
      {"parentTeamId", node.parent < 0 ? ApiJson(nullptr) : ApiJson(Id("team", static_cast<std::size_t>(node.parent)))},
      {"memberCount", rng.Between(2, 80)},
      {"lead", userRef(personFor("teamLead", i))},
      {"createdDtm", Timestamp(created)},
      {"lastModifiedDtm", Timestamp(modifiedAfter(rng, created))},
  };
  if (withChildren) {
    ApiJson children = ApiJson::array();
    for (std::size_t k = 0; k < Teams().size(); ++k) {
      if (Teams()[k].parent == static_cast<int>(i)) children.push_back(team(k, true));
    }
    out["children"] = std::move(children);
  }
  return out;
}

// A flat team with no children member.
ApiJson RealisticRecords::Team(std::size_t i) const { return team(i, false); }

// Roots are the teams with a negative parent. Each expands into its whole subtree, and every team
// has exactly one parent, so each team appears exactly once.
ApiJson RealisticRecords::TeamTree() const {
  ApiJson roots = ApiJson::array();
  for (std::size_t k = 0; k < Teams().size(); ++k) {
    if (Teams()[k].parent < 0) roots.push_back(team(k, true));
  }
  return roots;
}

}  // namespace ovmcp::testsupport
