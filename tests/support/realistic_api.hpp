#pragma once
// Realistic data behind every read route of the Varnetis API, for tests that need pages as
// large and as varied as a real organisation's, and for benchmarks of what results cost.
//
// Cursor lists answer with {"results": [...], "next": URL} and a Link header: "limit" is 100 by
// default and at most 1000 (anything else is 400 with a JSON error), "after" is an opaque
// cursor naming the position after the last record returned, and the last page has no "next".
// The audit log's "next" never ends, as the API documents: past its last event it returns an
// empty page with the same cursor. The SCIM users come in a ListResponse envelope, from the
// 1-based "startIndex", "count" per page (default 100; larger counts are cut to 1000, as SCIM
// allows). Single records are 404 with a JSON error when no record has the id; a workflow and a
// workflow run come as a one-item page, empty for an unknown id, as the API documents.
// Filters ("filter", "q", "since", "until") are accepted and not applied.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "support/fake_api.hpp"

namespace ovmcp::testsupport {

struct RealisticOptions {
  std::uint64_t seed = 28;
  // When set, every collection holds this many records; otherwise each has a size typical of
  // an organisation of about 900 people (400 applications of 600 accounts each, 1,200 devices,
  // 2,000 audit events, 350 contracts, 120 workflows of 400 runs each, 300 SCIM users, 45
  // applications per person, 14 and 12 custom fields).
  std::optional<std::size_t> records;
  // JSON without indentation; by default pretty-printed with two spaces, as the API does.
  bool compact = false;
};

// Ids and keys of existing records, for calls that take them.
struct RealisticIds {
  std::string app, asset, contract, contractExternalId, person, personEmail, team, scimUser, workflow, workflowRun;
};

// Serves the realistic data on `api` (alongside its token endpoint and request record); the
// pages' links point at api.BaseURL().
RealisticIds AddRealisticRoutes(FakeApi& api, RealisticOptions options = {});

}  // namespace ovmcp::testsupport
