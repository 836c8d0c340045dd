#pragma once
// The bodies the gateway benchmark serves: an audit-log list page as the API writes it
// (records with quotes, a few "<", ">", "&" and "é", as in real names and messages) and a
// small single record.
#include <cstddef>
#include <cstdio>
#include <string>

// A JSON list page of at most `limit` bytes, as close to it as whole records allow.
inline std::string AuditListBody(std::size_t limit) {
  static const char* const kActors[] = {"Zoë Ångström", "Renée O'Neil", "Marc Dupré", "Ana Souza", "Li Wei"};
  static const char* const kActions[] = {"application.updated", "user.invited", "contract.renewed", "device.assigned",
                                         "workflow.run"};
  static const char* const kDetails[] = {
      R"(Changed \"owner\" from <none> to Sales & Marketing)",
      R"(Seat count 25 -> 40 (renewal))",
      R"(Invited by \"IT Operations\")",
      R"(Workflow \"Offboarding\" step 3 of 7 finished)",
      R"(Renamed \"CRM\" to \"CRM & Sales\")",
  };
  const std::string head = R"({"results":[)";
  const std::string tail = R"(],"next":"https://app.varnetis.com/api/audit/v1/logs?after=bGFzdC1wYWdl&limit=500"})";
  std::string out = head;
  char record[1024];
  for (int i = 0;; ++i) {
    const int n = std::snprintf(
        record, sizeof record,
        R"(%s{"id":"evt-%07d","occurredAt":"2026-11-%02dT%02d:%02d:%02dZ","actor":{"id":"usr-%04d","name":"%s",)"
        R"("email":"user%d@example.com"},"action":"%s","target":{"type":"application","id":"app-%03d",)"
        R"("name":"App %d"},"details":"%s","ip":"203.0.113.%d"})",
        i == 0 ? "" : ",", i, 1 + i % 28, i % 24, i % 60, (i * 7) % 60, i % 977, kActors[i % 5], i % 977,
        kActions[i % 5], i % 211, i % 211, kDetails[i % 5], i % 250);
    if (out.size() + static_cast<std::size_t>(n) + tail.size() > limit) break;
    out.append(record, static_cast<std::size_t>(n));
  }
  out += tail;
  return out;
}

inline std::string SmallRecordBody() {
  return R"({"id":"app-1","name":"Slack","category":"Communication","owner":"IT Operations","users":412,"seats":5,)"
         R"("status":"active"})";
}
