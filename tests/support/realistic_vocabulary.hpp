#pragma once
// The words the realistic records are made of: people's names, places, applications and their
// vendors, devices, teams; and the clock the records' timestamps are read from.
#include <cstdint>
#include <string>
#include <vector>

namespace ovmcp::testsupport::vocabulary {

struct Word {
  std::string text;   // as written, with its accents
  std::string ascii;  // for addresses (e-mail, logins)
};
const std::vector<Word>& FirstNames();
const std::vector<Word>& LastNames();

struct Location {
  std::string name, city, stateOrProvince, countryCode, timezone, currency, postalCode;
  std::vector<std::string> streets;
};
const std::vector<Location>& Locations();

struct Application {
  std::string name, vendor, category, domain;
};
const std::vector<Application>& Applications();
const std::vector<std::string>& Categories();
const std::vector<std::string>& InstanceNames();
const std::vector<std::string>& LicenseNames();

struct DeviceModel {
  std::string vendor, model, platform, cpu;
  std::vector<std::string> osVersions;
  double price;
};
const std::vector<DeviceModel>& DeviceModels();
const std::vector<std::string>& Suppliers();

const std::vector<std::string>& JobTitles();
const std::vector<std::string>& Departments();

// The teams as a tree: each team's parent is the index of an earlier one, or -1.
struct TeamNode {
  std::string name;
  int parent;
};
const std::vector<TeamNode>& Teams();

struct CustomField {
  std::string name, lookupKey, type;
  std::vector<std::string> options;
};
const std::vector<CustomField>& AppCustomFields();
const std::vector<CustomField>& AssetCustomFields();

struct EventType {
  std::string type, targetType, verb;
};
const std::vector<EventType>& EventTypes();
const std::vector<std::string>& UserAgents();

const std::vector<std::string>& WorkflowNames();
struct StepKind {
  std::string type, name;
};
const std::vector<StepKind>& StepKinds();
const std::vector<std::string>& FailureMessages();

// Free-text sentences with quotes, "<", ">" and "&", as people type them into notes.
const std::vector<std::string>& Notes();

inline constexpr const char* kMailDomain = "lumenfold.example";

// The clock the data is read at (2026-12-01T00:00:00Z), as seconds since 1970, and the texts of
// a time as the API writes it: "2026-11-30T09:41:07Z" and "2026-11-30".
inline constexpr std::int64_t kNow = 1796083200;
inline constexpr std::int64_t kDay = 86400;
std::string Timestamp(std::int64_t seconds);
std::string Date(std::int64_t seconds);

}  // namespace ovmcp::testsupport::vocabulary
