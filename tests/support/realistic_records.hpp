#pragma once
// Records that look like the Varnetis API's: the members its filters name (nested as their
// dotted names say), the usual id, names and ISO 8601 UTC timestamps around them, and varied
// values (people's names with non-ASCII letters, quotes, "<", ">" and "&" in free text,
// amounts). Each record is made from the seed, its kind and its index alone, so the same seed
// gives the same data everywhere, and records refer to each other (an application's accounts
// are people of the people list).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/api_json.hpp"
#include "support/seeded_random.hpp"

namespace ovmcp::testsupport {

// How many records each collection holds.
struct RealisticSizes {
  std::size_t apps = 400;
  std::size_t appCustomFields = 14;
  std::size_t appUsers = 600;  // accounts of each application
  std::size_t assets = 1200;
  std::size_t assetCustomFields = 12;
  std::size_t auditEvents = 2000;
  std::size_t contracts = 350;
  std::size_t people = 900;
  std::size_t personApps = 45;  // applications of each person
  std::size_t scimUsers = 300;
  std::size_t workflows = 120;
  std::size_t runs = 400;  // runs of each workflow

  // Every collection of the same size.
  static RealisticSizes All(std::size_t n) { return {n, n, n, n, n, n, n, n, n, n, n, n}; }
};

class RealisticRecords {
 public:
  // `baseURL` is where the records say they live (SCIM users' meta.location).
  RealisticRecords(std::uint64_t seed, RealisticSizes sizes, std::string baseURL);

  const RealisticSizes& Sizes() const { return sizes_; }
  // The id of record `index` of a kind ("app", "person", "workflow", ...).
  std::string Id(std::string_view kind, std::size_t index) const;
  std::string PersonEmail(std::size_t person) const;

  ApiJson App(std::size_t i) const;
  ApiJson AppCustomField(std::size_t i) const;
  ApiJson AppUser(std::size_t app, std::size_t i) const;
  ApiJson Categories() const;
  ApiJson Asset(std::size_t i) const;
  ApiJson AssetCustomField(std::size_t i) const;
  ApiJson AuditEvent(std::size_t i) const;
  ApiJson Contract(std::size_t i) const;
  ApiJson Person(std::size_t i) const;
  ApiJson PersonApp(std::size_t person, std::size_t i) const;
  ApiJson ScimUser(std::size_t i) const;
  std::size_t TeamCount() const;
  ApiJson Team(std::size_t i) const;
  ApiJson TeamTree() const;
  ApiJson Workflow(std::size_t i) const;
  ApiJson WorkflowRun(std::size_t workflow, std::size_t i) const;

 private:
  struct Name {
    std::string first, last, email;
    std::string full() const { return first + " " + last; }
  };
  Name name(std::size_t person) const;
  // {"userId", "name", "email"} of a person, as records name their creator or owner.
  ApiJson userRef(std::size_t person) const;
  // {"id", "name", "email"}, the form workflow contexts use.
  ApiJson personRef(std::size_t person) const;
  std::size_t personFor(std::string_view role, std::size_t index) const;
  ApiJson category(std::size_t i) const;
  ApiJson teamRef(std::size_t team) const;
  // Values for the first custom fields of a kind ("app", "asset", "person").
  ApiJson customFieldValues(std::string_view kind, std::size_t index) const;
  ApiJson customFieldDefinition(std::string_view kind, std::size_t i) const;
  ApiJson team(std::size_t i, bool withChildren) const;
  // A creation time for record `index` of `count` (later records are newer), and a time of
  // last change after it.
  static std::int64_t createdAt(SeededRandom& rng, std::size_t index, std::size_t count);
  static std::int64_t modifiedAfter(SeededRandom& rng, std::int64_t created);

  std::uint64_t seed_;
  RealisticSizes sizes_;
  std::string baseURL_;
};

}  // namespace ovmcp::testsupport
