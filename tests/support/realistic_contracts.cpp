// Contracts with their documents and line items.
#include "support/realistic_records.hpp"
#include "support/realistic_vocabulary.hpp"

namespace ovmcp::testsupport {

using namespace vocabulary;

// The application index is drawn below sizes_.apps (at least one) and reduced modulo the
// vocabulary list only to get names. The application id can therefore point past the 59 named
// entries while reusing their names.
ApiJson RealisticRecords::Contract(std::size_t i) const {
  SeededRandom rng(seed_, "contract", i);
  const std::size_t appIndex = rng.Below(std::max<std::size_t>(sizes_.apps, 1));
  const Application& app = Applications()[appIndex % Applications().size()];
  const std::string type =
      rng.Pick(std::vector<std::string>{"Subscription", "Subscription", "Enterprise agreement", "Order form", "Renewal",
                                        "Professional services", "Support & maintenance"});
  const std::string currency = rng.Pick(std::vector<std::string>{"USD", "USD", "EUR", "GBP", "SEK"});
  const std::int64_t created = createdAt(rng, i, sizes_.contracts);
  // Dates run agreement, start, end. The agreement comes up to 30 days before creation, the start
  // up to 45 days after that, and the end one to three 365-day years later. An end before kNow
  // makes the status Expired.
  const std::int64_t agreement = created - rng.Between(0, 30) * kDay;
  const std::int64_t start = agreement + rng.Between(0, 45) * kDay;
  const std::int64_t end = start + 365 * kDay * rng.Between(1, 3);
  // The year cycles through 2024, 2025 and 2026 by index, e.g. i = 4 gives 2025 and externalId
  // "CTR-2025-1004". Line items reuse that year and number.
  const int year = 2024 + static_cast<int>(i % 3);
  const std::string externalId = "CTR-" + std::to_string(year) + "-" + std::to_string(1000 + i);
  const std::string id = Id("contract", i);

  // Document URLs embed the contract id plus "?" and "&", and descriptions join the kind and
  // vendor with an en dash.
  ApiJson documents = ApiJson::array();
  const std::vector<std::string> documentKinds = {"Signed order form", "Master subscription agreement",
                                                  "Data processing addendum (DPA)", "Quote & pricing schedule"};
  // One or two documents. The kind rotates starting from i modulo 4, and ids use i × 10 + k, which
  // stay distinct across contracts while k stays below 10.
  for (std::uint64_t k = 0, n = rng.Between(1, 2); k < n; ++k) {
    const std::string kind = documentKinds[(i + k) % documentKinds.size()];
    documents.push_back({
        {"id", Id("contractDocument", i * 10 + k)},
        {"description", kind + " – " + app.vendor},
        {"fileName", kind + " v" + std::to_string(k + 1) + ".pdf"},
        {"linkUrl", "https://files." + std::string(kMailDomain) + "/contracts/" + id + "/doc-" + std::to_string(k + 1) +
                        ".pdf?download=1&version=" + std::to_string(k + 2)},
        {"uploadedDtm", Timestamp(created + static_cast<std::int64_t>(k) * 3600)},
    });
  }
  ApiJson lineItems = ApiJson::array();
  double total = 0;
  // One to four line items whose amounts add up to totalAmount. The unit price is a whole number
  // of cents from 5.00 to 400.00, e.g. 25 units at a draw of 1250 give 12.50 × 25 = 312.5. The
  // "-0" makes externalIds end in -01 to -04.
  for (std::uint64_t k = 0, n = rng.Between(1, 4); k < n; ++k) {
    const long long units = rng.Pick(std::vector<long long>{1, 10, 25, 50, 120, 250, 500});
    const double unitPrice = static_cast<double>(rng.Between(500, 40000)) / 100.0;
    const double amount = unitPrice * static_cast<double>(units);
    total += amount;
    lineItems.push_back({
        {"id", Id("contractLineItem", i * 10 + k)},
        {"externalId", "PO-" + std::to_string(year) + "-" + std::to_string(1000 + i) + "-0" + std::to_string(k + 1)},
        {"description", app.name + " " + rng.Pick(LicenseNames()) + " seats – " +
                            (rng.Chance(70) ? "annual" : "monthly, billed quarterly")},
        {"notes", rng.Chance(50) ? rng.Pick(Notes()) : ""},
        {"currency", currency},
        {"unitCount", units},
        {"unitPrice", unitPrice},
        {"amount", amount},
        {"startDate", Date(start)},
        {"endDate", Date(end)},
    });
  }
  // Status, payment fields and the vendor name are drawn after all line items. On a small chance,
  // vendorName is a fixed name that differs from the application's vendor.
  return {
      {"id", id},
      {"externalId", externalId},
      {"name", app.name + " – " + type + " " + std::to_string(year)},
      {"vendorName", rng.Chance(5) ? std::string("Brenmoor Inc") : app.vendor},
      {"type", type},
      {"status", end < kNow ? "Expired" : rng.Pick(std::vector<std::string>{"Active", "Active", "Active", "Draft"})},
      {"paymentMethod", rng.Pick(std::vector<std::string>{"Invoice", "Credit card", "Direct debit", "Purchase order"})},
      {"paymentTerms", rng.Pick(std::vector<std::string>{"Net 30", "Net 45", "Net 60", "Due on receipt"})},
      {"notes", rng.Pick(Notes())},
      {"agreementDate", Date(agreement)},
      {"startDate", Date(start)},
      {"renewalDate", Date(end)},
      {"terminationNoticeDays", rng.Pick(std::vector<int>{30, 60, 90})},
      {"isAutomaticRenewal", rng.Chance(60)},
      {"currency", currency},
      {"totalAmount", total},
      {"applications", ApiJson::array({{{"id", Id("app", appIndex)}, {"name", app.name}}})},
      {"owner", userRef(personFor("contractOwner", i))},
      {"documents", documents},
      {"lineItems", lineItems},
      {"deleted", rng.Chance(2)},
      {"createdBy", userRef(personFor("contractCreator", i))},
      {"createdDtm", Timestamp(created)},
      {"lastModifiedBy", userRef(personFor("contractModifier", i))},
      {"lastModifiedDtm", Timestamp(modifiedAfter(rng, created))},
  };
}

}  // namespace ovmcp::testsupport
