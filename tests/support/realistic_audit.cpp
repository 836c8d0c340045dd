// Audit log events: the last seven days, oldest first.
#include "support/realistic_records.hpp"
#include "support/realistic_vocabulary.hpp"

namespace ovmcp::testsupport {

using namespace vocabulary;

// The actor and any target person come from their own role streams. Every other choice is drawn
// from rng in the written order, returned members included. API-client actors reuse one of seven
// ids.
ApiJson RealisticRecords::AuditEvent(std::size_t i) const {
  SeededRandom rng(seed_, "auditEvent", i);
  const EventType& event = rng.Pick(EventTypes());
  const std::size_t actorIndex = personFor("auditActor", i);
  const Name actor = name(actorIndex);
  const std::string actorType =
      rng.Pick(std::vector<std::string>{"Employee", "Employee", "Employee", "ApiClient", "System"});
  const std::int64_t window = 7 * kDay;
  // Events are spaced evenly by index over the seven days before kNow, so ascending i means
  // ascending time. With 2000 events, i = 1000 lands at kNow − 7 days + 302400 s, 3.5 days ago,
  // before up to 59 seconds of jitter. The multiply runs before the divide so the fraction isn't
  // truncated to zero.
  const std::int64_t published =
      kNow - window +
      static_cast<std::int64_t>(i) * window / static_cast<std::int64_t>(std::max<std::size_t>(sizes_.auditEvents, 1));

  // One draw from 0 to 999 serves as the target id, the application pick (modulo the list's 59
  // entries) and the device tag, so these agree within an event.
  const std::size_t targetIndex = rng.Below(1000);
  const std::string appName = Applications()[targetIndex % Applications().size()].name;
  std::string targetName, targetAlternate;
  // Only person-like targets carry an email as alternateId; the others leave it empty, and the
  // record below turns empty into null.
  if (event.targetType == "Person" || event.targetType == "AppUser") {
    const Name target = name(personFor("auditTarget", i));
    targetName = event.targetType == "AppUser" ? target.full() + " on " + appName : target.full();
    targetAlternate = target.email;
  } else if (event.targetType == "Workflow") {
    targetName = rng.Pick(WorkflowNames());
  } else if (event.targetType == "Device") {
    targetName = "LF-" + rng.Pick(Locations()).countryCode + "-" + std::to_string(100000 + targetIndex);
  } else if (event.targetType == "ApiClient") {
    targetName = "ci-reporting (read-only)";
  } else if (event.targetType == "Contract") {
    targetName = Applications()[targetIndex % Applications().size()].vendor + " – renewal " +
                 std::to_string(2025 + rng.Below(2));
  } else {
    // Any other target type, CustomerApp and Integration among them, is named after the
    // application, with a suffix for integrations.
    targetName = appName + (event.targetType == "Integration" ? " integration" : "");
  }
  // Failure is read from the event type's wording rather than drawn, so the outcome and its reason
  // always match the type.
  const bool failed = event.type.find("failure") != std::string::npos || event.type.find("failed") != std::string::npos;
  // What changed: a member, its old value and its new one.
  static const std::vector<std::vector<std::string>> changes = {
      {"owner", "<none>", "IT & Security"}, {"status", "Active", "Suspended"}, {"seats", "25", "40"},
      {"name", "CRM", "CRM & Sales"},       {"riskLevel", "Medium", "High"},
  };
  const auto& change = rng.Pick(changes);
  // details is serialized with dump() into the record, so consumers receive a JSON string rather
  // than a nested object.
  const ApiJson details = {{"field", change[0]},
                           {"from", change[1]},
                           {"to", change[2]},
                           {"comment", rng.Chance(30) ? rng.Pick(Notes()) : ""}};
  const Location& from = rng.Pick(Locations());
  const std::string ip =
      rng.Pick(std::vector<std::string>{"192.0.2.", "198.51.100.", "203.0.113."}) + std::to_string(rng.Between(1, 254));
  // The numeric id keeps index order and never collides: event i gets 48100000 + 3i plus 0 to 2,
  // e.g. i = 5 gives 48100015 to 48100017.
  return {
      {"id", 48100000 + i * 3 + rng.Below(3)},
      {"uuid", rng.Uuid()},
      {"eventType", event.type},
      {"published", Timestamp(published + rng.Between(0, 59))},
      {"actor",
       {{"id", actorType == "Employee" ? Id("person", actorIndex) : Id("apiClient", actorIndex % 7)},
        {"type", actorType},
        {"alternateId", actorType == "Employee"    ? actor.email
                        : actorType == "ApiClient" ? "ci-reporting"
                                                   : "varnetis"},
        {"displayName", actorType == "System"      ? "Varnetis"
                        : actorType == "ApiClient" ? "ci-reporting (read-only)"
                                                   : actor.full()},
        {"detail", actorType == "Employee" ? rng.Pick(std::vector<std::string>{"Admin", "SSO via Okta", "IT admin"})
                                           : "client_credentials"}}},
      {"client",
       {{"ipAddress", ip},
        {"userAgent", rng.Pick(UserAgents())},
        {"geo", {{"city", from.city}, {"countryCode", from.countryCode}}}}},
      {"target",
       {{"id", Id(event.targetType, targetIndex)},
        {"type", event.targetType},
        {"alternateId", targetAlternate.empty() ? ApiJson(nullptr) : ApiJson(targetAlternate)},
        {"displayName", targetName}}},
      {"outcome", {{"result", failed ? "FAILURE" : "SUCCESS"}, {"reason", failed ? "Invalid credentials <MFA>" : ""}}},
      {"message",
       (actorType == "System" ? std::string("Varnetis") : actor.full()) + " " + event.verb + " \"" + targetName + "\""},
      {"details", details.dump()},
  };
}

}  // namespace ovmcp::testsupport
