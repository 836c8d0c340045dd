/*
 * Holds the fixed word lists the record builders draw from, plus the two formatters that turn
 * seconds into timestamps and dates. Each list lives in a function-local static built on the first
 * call and kept for the life of the program, so callers may hold the returned reference. Builders
 * pick entries by position, through seeded draws, modulo or stored indexes. Reordering, inserting
 * or removing an entry therefore changes what every seed yields and can break cross-references
 * such as team parents. Timestamp and Date render seconds since the Unix epoch as UTC text.
 */
#include "support/realistic_vocabulary.hpp"

#include <chrono>
#include <cstdio>

namespace ovmcp::testsupport::vocabulary {

// Each Word pairs the display form with the plain lowercase form that goes into email addresses.
// This list's length times LastNames' sets the pair count in RealisticRecords::name, which has to
// stay coprime to 7919.
const std::vector<Word>& FirstNames() {
  static const std::vector<Word> names = {
      {"Zoë", "zoe"},
      {"José", "jose"},
      {"Søren", "soren"},
      {"Małgorzata", "malgorzata"},
      {"François", "francois"},
      {"Björn", "bjorn"},
      {"Chloé", "chloe"},
      {"Jürgen", "jurgen"},
      {"Núria", "nuria"},
      {"Ayşe", "ayse"},
      {"Łukasz", "lukasz"},
      {"Siobhán", "siobhan"},
      {"Renée", "renee"},
      {"Émilie", "emilie"},
      {"Dmitri", "dmitri"},
      {"Priya", "priya"},
      {"Oluwaseun", "oluwaseun"},
      {"Mateo", "mateo"},
      {"Hannah", "hannah"},
      {"Liam", "liam"},
      {"Mei", "mei"},
      {"Aarav", "aarav"},
      {"Fatima", "fatima"},
      {"Kwame", "kwame"},
      {"Ingrid", "ingrid"},
      {"Tomasz", "tomasz"},
      {"Noah", "noah"},
      {"Sofia", "sofia"},
      {"Yuki", "yuki"},
      {"Amara", "amara"},
      {"Lars", "lars"},
      {"Elena", "elena"},
      {"Jan", "jan"},
      {"Janet", "janet"},
      {"Olivia", "olivia"},
      {"Raj", "raj"},
      {"Aroha", "aroha"},
      {"Kofi", "kofi"},
      {"Anneliese", "anneliese"},
      {"Haruto", "haruto"},
      {"Inês", "ines"},
      {"Ciarán", "ciaran"},
      {"Leilani", "leilani"},
      {"Mohammed", "mohammed"},
  };
  return names;
}

// Display forms carry apostrophes, spaces, hyphens and diacritics, while the email form drops
// them, e.g. "O'Brien" becomes "obrien", so none of these reach an address.
const std::vector<Word>& LastNames() {
  static const std::vector<Word> names = {
      {"Müller", "muller"},
      {"García", "garcia"},
      {"Nakamura", "nakamura"},
      {"O'Brien", "obrien"},
      {"Østergaard", "ostergaard"},
      {"Kowalski", "kowalski"},
      {"Dubois", "dubois"},
      {"Novák", "novak"},
      {"Silva", "silva"},
      {"Smith", "smith"},
      {"Johansson", "johansson"},
      {"Nguyen", "nguyen"},
      {"Patel", "patel"},
      {"Okafor", "okafor"},
      {"Fernández", "fernandez"},
      {"Schröder", "schroder"},
      {"van der Berg", "vanderberg"},
      {"Ó Súilleabháin", "osuilleabhain"},
      {"Chen", "chen"},
      {"Kim", "kim"},
      {"Rossi", "rossi"},
      {"Yılmaz", "yilmaz"},
      {"Haddad", "haddad"},
      {"Lindqvist", "lindqvist"},
      {"Mbeki", "mbeki"},
      {"Dvořák", "dvorak"},
      {"Papadopoulos", "papadopoulos"},
      {"Al-Sayed", "alsayed"},
      {"Whitfield", "whitfield"},
      {"Tanaka", "tanaka"},
      {"Moreau", "moreau"},
  };
  return names;
}

// Each entry gives display name, city, state or province, country code, IANA time zone, currency
// code, postal code and street names. Person picks a street from the last list, so each entry
// needs at least one. Asset copies the country code into device names and the currency into
// netPriceCurrency. Location ids come from position.
const std::vector<Location>& Locations() {
  static const std::vector<Location> locations = {
      {"London HQ",
       "London",
       "England",
       "GB",
       "Europe/London",
       "GBP",
       "EC2A 4NE",
       {"Worship Street", "Old Street", "Baker Street"}},
      {"Berlin", "Berlin", "Berlin", "DE", "Europe/Berlin", "EUR", "10115", {"Friedrichstraße", "Torstraße"}},
      {"Kraków", "Kraków", "Małopolskie", "PL", "Europe/Warsaw", "PLN", "31-042", {"ul. Floriańska", "ul. Długa"}},
      {"São Paulo",
       "São Paulo",
       "SP",
       "BR",
       "America/Sao_Paulo",
       "BRL",
       "01310-100",
       {"Avenida Paulista", "Rua Augusta"}},
      {"New York", "New York", "NY", "US", "America/New_York", "USD", "10013", {"Varick Street", "Hudson Street"}},
      {"Austin", "Austin", "TX", "US", "America/Chicago", "USD", "78701", {"Congress Avenue", "East 6th Street"}},
      {"Tokyo", "Tokyo", "Tokyo", "JP", "Asia/Tokyo", "JPY", "150-0002", {"Shibuya 2-chome", "Jingumae 6-chome"}},
      {"Bengaluru", "Bengaluru", "Karnataka", "IN", "Asia/Kolkata", "INR", "560001", {"MG Road", "Residency Road"}},
      {"Sydney", "Sydney", "NSW", "AU", "Australia/Sydney", "AUD", "2000", {"George Street", "Pitt Street"}},
      {"Remote – Nordics",
       "Malmö",
       "Skåne",
       "SE",
       "Europe/Stockholm",
       "SEK",
       "211 22",
       {"Södra Förstadsgatan", "Stortorget"}},
      {"Montréal",
       "Montréal",
       "QC",
       "CA",
       "America/Toronto",
       "CAD",
       "H2X 1Y4",
       {"Rue Sainte-Catherine O", "Boulevard Saint-Laurent"}},
      {"Lagos", "Lagos", "Lagos", "NG", "Africa/Lagos", "NGN", "101241", {"Adeola Odeku Street", "Broad Street"}},
  };
  return locations;
}

// Entries give name, vendor, category and domain, and every category matches an entry of
// Categories(). Builders reduce larger indexes modulo the 59 entries, e.g. a contract drawing
// index 130 names entry 130 mod 59 = 12. Audit contract targets use the vendor.
const std::vector<Application>& Applications() {
  static const std::vector<Application> apps = {
      {"Slack", "Slack Technologies, LLC", "Communication", "slack.com"},
      {"Zoom", "Zoom Video Communications, Inc.", "Communication", "zoom.us"},
      {"Microsoft Teams", "Microsoft Corporation", "Communication", "teams.microsoft.com"},
      {"Microsoft 365", "Microsoft Corporation", "Productivity", "office.com"},
      {"Google Workspace", "Google LLC", "Productivity", "workspace.google.com"},
      {"Figma", "Figma, Inc.", "Design", "figma.com"},
      {"Canva", "Canva Pty Ltd", "Design", "canva.com"},
      {"Adobe Creative Cloud", "Adobe Inc.", "Design", "adobe.com"},
      {"Miro", "RealtimeBoard, Inc. (Miro)", "Collaboration", "miro.com"},
      {"Notion", "Notion Labs, Inc.", "Collaboration", "notion.so"},
      {"Confluence", "Atlassian Pty Ltd", "Collaboration", "atlassian.net"},
      {"Jira Software", "Atlassian Pty Ltd", "Project Management", "atlassian.net"},
      {"Trello", "Atlassian Pty Ltd", "Project Management", "trello.com"},
      {"Asana", "Asana, Inc.", "Project Management", "asana.com"},
      {"monday.com", "monday.com Ltd.", "Project Management", "monday.com"},
      {"Smartsheet", "Smartsheet Inc.", "Project Management", "smartsheet.com"},
      {"GitHub", "GitHub, Inc.", "Engineering", "github.com"},
      {"Bitbucket", "Atlassian Pty Ltd", "Engineering", "bitbucket.org"},
      {"Postman", "Postman, Inc.", "Engineering", "postman.com"},
      {"Datadog", "Datadog, Inc.", "IT & Infrastructure", "datadoghq.com"},
      {"PagerDuty", "PagerDuty, Inc.", "IT & Infrastructure", "pagerduty.com"},
      {"Sentry", "Functional Software, Inc.", "Engineering", "sentry.io"},
      {"Amazon Web Services", "Amazon Web Services, Inc.", "IT & Infrastructure", "aws.amazon.com"},
      {"Cloudflare", "Cloudflare, Inc.", "IT & Infrastructure", "cloudflare.com"},
      {"Okta", "Okta, Inc.", "Security & Identity", "okta.com"},
      {"1Password", "AgileBits Inc.", "Security & Identity", "1password.com"},
      {"CrowdStrike Falcon", "CrowdStrike, Inc.", "Security & Identity", "crowdstrike.com"},
      {"Salesforce", "Salesforce, Inc.", "CRM & Sales", "salesforce.com"},
      {"HubSpot", "HubSpot, Inc.", "Marketing", "hubspot.com"},
      {"Gong", "Gong.io Ltd", "CRM & Sales", "gong.io"},
      {"Outreach", "Outreach Corporation", "CRM & Sales", "outreach.io"},
      {"Zendesk", "Zendesk, Inc.", "Customer Support", "zendesk.com"},
      {"Intercom", "Intercom R&D Unlimited Company", "Customer Support", "intercom.com"},
      {"Freshdesk", "Freshworks Inc.", "Customer Support", "freshdesk.com"},
      {"BambooHR", "BambooHR LLC", "HR & Payroll", "bamboohr.com"},
      {"Workday", "Workday, Inc.", "HR & Payroll", "workday.com"},
      {"Personio", "Personio SE & Co. KG", "HR & Payroll", "personio.com"},
      {"Greenhouse", "Greenhouse Software, Inc.", "HR & Payroll", "greenhouse.io"},
      {"Gusto", "Gusto, Inc.", "HR & Payroll", "gusto.com"},
      {"Xero", "Xero Limited", "Finance & Accounting", "xero.com"},
      {"NetSuite", "Oracle America, Inc.", "Finance & Accounting", "netsuite.com"},
      {"Expensify", "Expensify, Inc.", "Finance & Accounting", "expensify.com"},
      {"DocuSign", "DocuSign, Inc.", "Legal", "docusign.com"},
      {"Ironclad", "Ironclad, Inc.", "Legal", "ironcladapp.com"},
      {"Tableau", "Salesforce, Inc.", "Analytics & BI", "tableau.com"},
      {"Looker", "Google LLC", "Analytics & BI", "looker.com"},
      {"Snowflake", "Snowflake Inc.", "Analytics & BI", "snowflake.com"},
      {"Mailchimp", "Intuit Inc.", "Marketing", "mailchimp.com"},
      {"Typeform", "Typeform S.L.", "Marketing", "typeform.com"},
      {"Loom", "Loom, Inc.", "Communication", "loom.com"},
      {"Calendly", "Calendly LLC", "Productivity", "calendly.com"},
      {"Dropbox", "Dropbox, Inc.", "Collaboration", "dropbox.com"},
      {"Box", "Box, Inc.", "Collaboration", "box.com"},
      {"Lucidchart", "Lucid Software Inc.", "Design", "lucid.app"},
      {"Grammarly", "Grammarly, Inc.", "Productivity", "grammarly.com"},
      {"Coursera for Business", "Coursera Inc.", "Learning", "coursera.org"},
      {"Brenmoor Fleet", "Brenmoor Inc", "IT & Infrastructure", "brenmoor.example"},
      {"Hållbar Analys", "Hållbar Analys AB", "Analytics & BI", "hallbar.example"},
      {"Kestrel & Finch Payroll", "Kestrel & Finch Ltd", "HR & Payroll", "kestrelfinch.example"},
  };
  return apps;
}

// Order matters: RealisticRecords::Categories derives each category's id from its position and
// marks the last three as custom.
const std::vector<std::string>& Categories() {
  static const std::vector<std::string> categories = {
      "Communication",
      "Productivity",
      "Design",
      "Collaboration",
      "Project Management",
      "Engineering",
      "IT & Infrastructure",
      "Security & Identity",
      "CRM & Sales",
      "Marketing",
      "Customer Support",
      "HR & Payroll",
      "Finance & Accounting",
      "Legal",
      "Analytics & BI",
      "Learning",
  };
  return categories;
}

// Instance labels, including one with parentheses and one with an ampersand.
const std::vector<std::string>& InstanceNames() {
  static const std::vector<std::string> names = {
      "Production",          "Sandbox", "EMEA", "North America", "Marketing", "Engineering",
      "Legacy (do not use)", "R&D",     "APAC", "Pilot"};
  return names;
}

// Contract line-item descriptions put one of these between the application name and "seats";
// entries include "+" and an en dash.
const std::vector<std::string>& LicenseNames() {
  static const std::vector<std::string> names = {"Business+",   "Enterprise",      "Pro",  "Standard",
                                                 "Free",        "Enterprise Grid", "Team", "Starter – annual",
                                                 "Viewer seats"};
  return names;
}

// Each model gives vendor, model name, platform, processor, OS versions and base price. Asset
// names a device after its holder only for the three mobile platform strings it tests for exactly.
// It picks from the OS versions, so each list needs an entry, and scales the price by 90 to 110
// percent. The processor feeds the cpu custom field, and some model names contain a double quote.
const std::vector<DeviceModel>& DeviceModels() {
  static const std::vector<DeviceModel> models = {
      {"Apple Inc.", "MacBook Pro 14\" (M3 Pro, 2023)", "macOS", "Apple M3 Pro", {"14.6.1", "15.1", "15.2"}, 2399.0},
      {"Apple Inc.", "MacBook Air 13\" (M2, 2022)", "macOS", "Apple M2", {"14.7", "15.2"}, 1199.0},
      {"Dell Inc.", "Latitude 7440", "Windows", "Intel Core i7-1365U", {"Windows 11 23H2", "Windows 11 24H2"}, 1649.5},
      {"Lenovo", "ThinkPad X1 Carbon Gen 11", "Windows", "Intel Core i7-1355U", {"Windows 11 23H2"}, 1899.99},
      {"HP Inc.",
       "EliteBook 840 G10",
       "Windows",
       "Intel Core i5-1345U",
       {"Windows 10 22H2", "Windows 11 23H2"},
       1329.0},
      {"Microsoft Corporation", "Surface Laptop 5", "Windows", "Intel Core i5-1235U", {"Windows 11 24H2"}, 1299.0},
      {"Dell Inc.",
       "Precision 5680",
       "Linux",
       "Intel Core i9-13900H",
       {"Ubuntu 22.04.4 LTS", "Ubuntu 24.04 LTS"},
       3450.0},
      {"Apple Inc.", "iPhone 15", "iOS", "A16 Bionic", {"17.6.1", "18.1"}, 799.0},
      {"Samsung Electronics Co., Ltd.", "Galaxy S24", "Android", "Exynos 2400", {"14", "15"}, 859.0},
      {"Apple Inc.", "iPad Air (5th generation)", "iPadOS", "Apple M1", {"17.5", "18.0.1"}, 599.0},
  };
  return models;
}

// Asset records pick their supplier from these six.
const std::vector<std::string>& Suppliers() {
  static const std::vector<std::string> suppliers = {
      "CDW", "Insight Direct", "Bechtle AG", "Computacenter", "Apple Store for Business", "Dell Technologies Direct"};
  return suppliers;
}

// Person and ScimUser each pick a title from their own stream, so the two lists can disagree about
// the same person.
const std::vector<std::string>& JobTitles() {
  static const std::vector<std::string> titles = {
      "Software Engineer",
      "Senior Software Engineer",
      "Engineering Manager",
      "Product Designer",
      "Product Manager",
      "Account Executive",
      "Sales Development Rep",
      "Customer Success Manager",
      "IT Support Specialist",
      "Security Engineer",
      "Financial Analyst",
      "Payroll Specialist",
      "Recruiter",
      "People Partner",
      "Data Analyst",
      "Marketing Manager",
      "Legal Counsel",
      "Office Manager",
      "VP Engineering",
      "Head of IT & Security",
  };
  return titles;
}

// Nine departments, so Person's cost centre ids run from CC-1000 to CC-1080 in steps of 10.
// Person, ScimUser and Asset descriptions each draw from this list independently.
const std::vector<std::string>& Departments() {
  static const std::vector<std::string> departments = {
      "Engineering", "Product", "Sales", "Customer Success", "IT", "Finance", "People & Culture", "Marketing", "Legal"};
  return departments;
}

// Each team names its parent by position, with −1 for a root. Every parent sits before its
// children, which is what ends the recursion in team(). The first and last entries are the two
// roots. Team ids also come from position, so reordering renumbers teams and breaks parent links.
const std::vector<TeamNode>& Teams() {
  static const std::vector<TeamNode> teams = {
      {"Executive", -1},
      {"Engineering", 0},
      {"Platform", 1},
      {"Developers", 1},
      {"Mobile", 3},
      {"Web", 3},
      {"Data & Analytics", 1},
      {"QA & Release", 1},
      {"Product", 0},
      {"Design", 8},
      {"User Research", 8},
      {"Sales", 0},
      {"Sales – EMEA", 11},
      {"Sales – North America", 11},
      {"Sales – APAC", 11},
      {"Sales Ops", 11},
      {"Marketing", 0},
      {"Brand", 16},
      {"Growth", 16},
      {"Events", 16},
      {"Customer Success", 0},
      {"Support", 20},
      {"Onboarding", 20},
      {"Finance", 0},
      {"Procurement", 23},
      {"Payroll", 23},
      {"People & Culture", 0},
      {"Talent Acquisition", 26},
      {"IT", 0},
      {"Helpdesk", 28},
      {"Security", 28},
      {"Legal", 0},
      {"Contractors", -1},
  };
  return teams;
}

// Entries give display name, lookup key, type and dropdown options; the key becomes the key of
// record values and of "customFields.<key>" filters. Only the first six get values.
// customFieldValues has branches for Person, Dropdown, Checkbox, Date, Number and Url, and
// Dropdown entries need options for its Pick. The 14 entries match the default appCustomFields
// size, and beyond that definitions repeat with a suffix.
const std::vector<CustomField>& AppCustomFields() {
  static const std::vector<CustomField> fields = {
      {"Cost owner", "costOwner", "Person", {}},
      {"Data classification", "dataClassification", "Dropdown", {"Public", "Internal", "Confidential", "Restricted"}},
      {"SSO enabled", "ssoEnabled", "Checkbox", {}},
      {"Security review date", "securityReviewDate", "Date", {}},
      {"Business criticality", "businessCriticality", "Dropdown", {"Low", "Medium", "High", "Mission critical"}},
      {"Internal wiki page", "wikiPage", "Url", {}},
      {"Budget line", "budgetLine", "Text", {}},
      {"Annual budget", "annualBudget", "Currency", {}},
      {"DPA signed", "dpaSigned", "Checkbox", {}},
      {"Data residency", "dataResidency", "Dropdown", {"EU", "US", "UK", "Global"}},
      {"Support contact", "supportContact", "Email", {}},
      {"Replaces", "replaces", "Text", {}},
      {"Access request form", "accessRequestForm", "Url", {}},
      {"Notes for IT", "itNotes", "LongText", {}},
  };
  return fields;
}

// Number fields get 8 to 64 for the memoryGb key and 256 to 2048 otherwise, and the Text field
// keyed cpu takes a device processor, so renaming those keys changes the values. Among the first
// six, purchaseOrder is the only field that reaches the purchase-order fallback.
const std::vector<CustomField>& AssetCustomFields() {
  static const std::vector<CustomField> fields = {
      {"Memory (GB)", "memoryGb", "Number", {}},
      {"Storage (GB)", "storageGb", "Number", {}},
      {"CPU", "cpu", "Text", {}},
      {"Keyboard layout", "keyboardLayout", "Dropdown", {"US", "UK", "DE (QWERTZ)", "FR (AZERTY)", "Nordic"}},
      {"Purchase order", "purchaseOrder", "Text", {}},
      {"Docking station", "dockingStation", "Checkbox", {}},
      {"Insurance policy", "insurancePolicy", "Text", {}},
      {"Last inventory check", "lastInventoryCheck", "Date", {}},
      {"Condition", "condition", "Dropdown", {"New", "Good", "Worn", "Damaged"}},
      {"MDM profile", "mdmProfile", "Text", {}},
      {"Charger included", "chargerIncluded", "Checkbox", {}},
      {"Repair notes", "repairNotes", "LongText", {}},
  };
  return fields;
}

// Each entry gives the event type, the target type and the verb that goes into the message.
// AuditEvent marks an event failed when its type contains "failure" or "failed", which holds here
// for the login failure and the sync failure. The target type chooses the display-name branch, and
// CustomerApp falls to the application-name branch.
const std::vector<EventType>& EventTypes() {
  static const std::vector<EventType> types = {
      {"employee_login_success", "Person", "signed in"},
      {"employee_login_failure", "Person", "failed to sign in"},
      {"integration_connected", "Integration", "connected"},
      {"integration_sync_failed", "Integration", "failed to sync"},
      {"integration_disconnected", "Integration", "disconnected"},
      {"app_created", "CustomerApp", "created"},
      {"app_updated", "CustomerApp", "updated"},
      {"app_user_deactivated", "AppUser", "deactivated"},
      {"contract_created", "Contract", "created"},
      {"contract_updated", "Contract", "updated"},
      {"person_offboarded", "Person", "offboarded"},
      {"workflow_run_started", "Workflow", "started a run of"},
      {"api_client_created", "ApiClient", "created"},
      {"device_assigned", "Device", "assigned"},
  };
  return types;
}

// Browser, sync-client and script agents that audit events pick for client.userAgent.
const std::vector<std::string>& UserAgents() {
  static const std::vector<std::string> agents = {
      "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 "
      "Safari/605.1.15",
      "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 "
      "Safari/537.36",
      "Mozilla/5.0 (X11; Linux x86_64; rv:133.0) Gecko/20100101 Firefox/133.0",
      "varnetis-sync/4.12.0 (+https://status.varnetis.example)",
      "python-requests/2.32.3",
  };
  return agents;
}

// Names include quotes, an en dash, an ampersand and angle brackets; audit events pick one as a
// workflow target's display name.
const std::vector<std::string>& WorkflowNames() {
  static const std::vector<std::string> names = {
      "Onboarding workflow",
      "Contractor offboarding",
      "Leaver: revoke SaaS access",
      "Quarterly access review – Finance",
      "Renewal reminder: 60 days before \"renewalDate\"",
      "New hire laptop order",
      "Reclaim unused Figma & Miro seats",
      "Escalate high-risk apps to Security",
      "Move-team: update app groups",
      "Contract expiry <30 days> notice",
  };
  return names;
}

// Each step kind pairs an identifier with its readable label.
const std::vector<StepKind>& StepKinds() {
  static const std::vector<StepKind> kinds = {
      {"SlackMessage", "Send Slack message"},      {"Email", "Send email"},          {"JiraIssue", "Create Jira issue"},
      {"Approval", "Wait for approval"},           {"Task", "Assign task"},          {"Delay", "Wait"},
      {"DeactivateAppUser", "Deactivate account"}, {"Condition", "Check condition"}, {"HttpRequest", "Call webhook"},
  };
  return kinds;
}

// Failure messages with quotes, angle brackets, an ampersand, a URL query and a masked token.
const std::vector<std::string>& FailureMessages() {
  static const std::vector<std::string> messages = {
      "Slack returned 429 Too Many Requests; retry after 30s",
      "The account \"svc-backup\" could not be deactivated: insufficient scope <admin.users:write>",
      "Webhook https://hooks.lumenfold.example/flow?id=7&token=*** timed out after 10000 ms",
      "No line manager found for the person & no fallback approver set",
  };
  return messages;
}

// Notes mix "&", "<", ">", quotes, "->", non-ASCII letters and an address in angle brackets.
// Assets, contracts, line items and audit details all draw from this list.
const std::vector<std::string>& Notes() {
  static const std::vector<std::string> notes = {
      "Renewal handled by Procurement & Finance; see the \"SaaS renewals\" runbook.",
      "Owner changed from <none> to IT after the re-org. Don't cancel before Q3 review!",
      "Seat count 25 -> 40 agreed with vendor (email thread \"Re: pricing 2025\").",
      "Used by Sales & Marketing for campaign reporting; exports go to the \"BI <raw>\" bucket.",
      "Legacy tool – replaced by Notion, keep read-only until 2026-03-31 & then archive.",
      "Access only via SSO. Break-glass account stored in 1Password vault \"IT / Admin\".",
      "Vendor contact: María José <mj@vendor.example>; escalation via support portal.",
      "Pilot for R&D team (≈15 users). Decision expected after the \"Build vs. Buy\" review.",
  };
  return notes;
}

// Renders seconds since the Unix epoch as "YYYY-MM-DDTHH:MM:SSZ" in UTC; for example, 86400 + 3661
// gives "1970-01-02T01:01:01Z".
std::string Timestamp(std::int64_t seconds) {
  using namespace std::chrono;
  // sys_seconds counts from the Unix epoch in UTC, so no local time zone enters the result.
  const sys_seconds t{std::chrono::seconds(seconds)};
  // floor rounds toward negative infinity, so times before 1970 still fall on the right day with a
  // non-negative time of day.
  const auto day = floor<days>(t);
  const year_month_day ymd{day};
  // hh_mm_ss splits the seconds left in the day, which lie from 0 up to 86399, into hours, minutes
  // and seconds.
  const hh_mm_ss time{t - day};
  // With a four-digit year, the text takes 20 characters plus the terminator, well within 32.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return buf;
}

// Keeps the date part only, e.g. 90061 gives "1970-01-02".
std::string Date(std::int64_t seconds) { return Timestamp(seconds).substr(0, 10); }

}  // namespace ovmcp::testsupport::vocabulary
