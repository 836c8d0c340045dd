/*
 * Holds the filter vocabulary of each list resource and turns it into the markdown text of its
 * filter parameter through FilterDescription; the list tool files pass these strings to
 * CollectionParameters. Each vocabulary sorts the filterable fields by kind, says whether custom
 * fields apply and gives worked examples. Example addresses are built from the reserved constants
 * in examples.hpp, so each of those appears in one place only.
 */
#include "mcpcore/tools/filter_vocabularies.hpp"

#include "mcpcore/tools/examples.hpp"
#include "mcpcore/tools/filter_description.hpp"
#include "mcpcore/tools/schema.hpp"

namespace ovmcp::mcpcore::tools {

// Applications: string, date and boolean fields, no number fields and custom fields on; the number
// line is left out because fieldLine writes nothing for an empty list.
std::string ApplicationsFilterDescription() {
  // Designated initializers must follow the member order of FilterVocabulary (strings, numbers,
  // dates, booleans, customFields, examples), and a member left out keeps its empty or false
  // default. Fields print in the order written here, since FilterDescription does not sort them.
  return FilterDescription({
      .strings = {"createdBy.email", "createdBy.name", "createdBy.userId", "description", "id", "instanceName",
                  "licenses[name]", "logoUrl", "mainCategory.id", "mainCategory.name", "name", "otherCategories[id]",
                  "otherCategories[name]", "riskLevel", "signOnUrl", "status", "vendor.id", "vendor.name"},
      .dates = {"createdDtm", "lastModifiedDtm", "licenses[lastModifiedDtm]", "licenses[renewalDate]",
                "licenses[startDate]", "licenses[terminatedDate]"},
      .booleans = {"deleted"},
      .customFields = true,
      .examples =
          {
              {"name eq \"Zoom\"", "The application named Zoom"},
              {"name sw \"Bam\"", "Applications whose name starts with \"Bam\", e.g. BambooHR"},
              {"vendor.name eq \"Microsoft\"", "Applications whose vendor is Microsoft"},
              {"licenses[renewalDate ge \"2022-01-01\"]",
               "Applications with a license that renews on or after 1 Jan 2022"},
              {"not (licenses[name] pr)", "Applications with no license plans"},
              {"lastModifiedDtm ge \"2021-06-01\"", "Applications modified on or after 1 Jun 2021"},
              {"deleted eq true", "Show deleted applications (excluded by default)"},
          },
  });
}

// Accounts on an application: no number fields and no custom fields, so customFields keeps its
// false default and no custom-field line is written.
std::string ApplicationUsersFilterDescription() {
  // The example that tests the mail domain is built with Concat from kExampleMailDomain, and its
  // meaning names the same constant, so the two can't drift apart.
  return FilterDescription({
      .strings = {"email", "id", "name", "status"},
      .dates = {"lastLoginDtm", "lastModifiedDtm"},
      .booleans = {"deleted"},
      .examples =
          {
              {"status eq \"Active\"", "Accounts that are currently active"},
              {Concat({"email co \"@", kExampleMailDomain, "\""}),
               Concat({"Accounts with an ", kExampleMailDomain, " email address"})},
              {"lastLoginDtm ge \"2024-01-01\"", "Accounts that logged in on or after 1 Jan 2024"},
              {"not (lastLoginDtm pr)", "Accounts that have never logged in"},
              {"deleted eq true", "Show deleted accounts (excluded by default)"},
          },
  });
}

// Devices: 27 string fields, netPrice as the only number field, 8 dates, 2 booleans and custom
// fields on, so this description is the one with every kind line present.
std::string AssetsFilterDescription() {
  // The customFields.memoryGb example uses the customFields.<name> form that the custom-field
  // line, written because customFields is true, announces.
  return FilterDescription({
      .strings = {"assetTag",
                  "assignedTo.email",
                  "assignedTo.name",
                  "assignedTo.userId",
                  "assignedToEmail",
                  "createdBy.email",
                  "createdBy.name",
                  "createdBy.userId",
                  "description",
                  "deviceName",
                  "hardwareVendor",
                  "id",
                  "lastModifiedBy.email",
                  "lastModifiedBy.name",
                  "lastModifiedBy.userId",
                  "location.countryCode",
                  "location.id",
                  "location.name",
                  "locationName",
                  "modelName",
                  "netPriceCurrency",
                  "notes",
                  "osVersion",
                  "platform",
                  "serialNumber",
                  "status",
                  "supplier"},
      .numbers = {"netPrice"},
      .dates = {"createdDtm", "disposalDate", "enrolledDtm", "lastModifiedDtm", "lastSyncDtm", "lifespanExpirationDate",
                "purchasedDate", "warrantyExpirationDate"},
      .booleans = {"deleted", "isEncrypted"},
      .customFields = true,
      .examples =
          {
              {"hardwareVendor co \"Dell\"",
               "Devices whose vendor contains \"Dell\", e.g. \"Dell Inc.\", \"Dell Boomi\""},
              {"status eq \"Deployed\"", "Deployed devices"},
              {"customFields.memoryGb gt 12", "Devices where the custom field \"memoryGb\" is greater than 12"},
              {"not (lastSyncDtm pr)", "Devices with no last sync date"},
          },
  });
}

// Audit log: id and uuid are listed as number fields, published is the only date, and there are no
// booleans and no custom fields, so no boolean line is written.
std::string AuditLogFilterDescription() {
  // Two examples splice in kExampleEmail and kExampleIPv4 with Concat, the same reserved constants
  // that the people and workflow run examples draw on.
  return FilterDescription({
      .strings = {"actor.alternateId", "actor.detail", "actor.displayName", "actor.id", "actor.type",
                  "client.ipAddress", "details", "eventType", "target.alternateId", "target.displayName", "target.id",
                  "target.type"},
      .numbers = {"id", "uuid"},
      .dates = {"published"},
      .examples =
          {
              {"eventType eq \"employee_login_success\"", "Successful login events"},
              {"eventType sw \"integration_\"", "All integration-related events"},
              {Concat({"actor.alternateId eq \"", kExampleEmail, "\""}), "Events performed by this user"},
              {"target.type eq \"CustomerApp\"", "Events whose target is an application"},
              {Concat({"client.ipAddress eq \"", kExampleIPv4, "\""}), "Events originating from this IP address"},
              {"published ge \"2024-01-01\"", "Events published on or after 1 Jan 2024"},
          },
  });
}

// Contracts: fields of the documents and lineItems lists are named with the field inside brackets,
// and the unitCount example shows a whole condition written inside those brackets, which selects a
// contract when any one line item matches.
std::string ContractsFilterDescription() {
  // Three number fields, two of them line-item fields; custom fields stay off.
  return FilterDescription({
      .strings = {"createdBy.email",
                  "createdBy.name",
                  "createdBy.userId",
                  "documents[description]",
                  "documents[id]",
                  "documents[linkUrl]",
                  "externalId",
                  "id",
                  "lastModifiedBy.email",
                  "lastModifiedBy.name",
                  "lastModifiedBy.userId",
                  "lineItems[currency]",
                  "lineItems[description]",
                  "lineItems[externalId]",
                  "lineItems[id]",
                  "lineItems[notes]",
                  "notes",
                  "paymentMethod",
                  "type",
                  "vendorName"},
      .numbers = {"lineItems[amount]", "lineItems[unitCount]", "terminationNoticeDays"},
      .dates = {"agreementDate", "createdDtm", "lastModifiedDtm", "lineItems[endDate]", "lineItems[startDate]",
                "renewalDate", "startDate"},
      .booleans = {"deleted", "isAutomaticRenewal"},
      .examples =
          {
              {"vendorName eq \"Brenmoor Inc\"", "Contracts whose vendor is \"Brenmoor Inc\""},
              {"vendorName sw \"Micros\"", "Contracts with vendors starting with \"Micros\", e.g. \"Microsoft\""},
              {"lineItems[unitCount gt 100]", "Contracts with a line item of more than 100 units"},
              {"isAutomaticRenewal eq true", "Contracts that automatically renew"},
              {"agreementDate ge \"2021-06-01\"", "Contracts with agreement dates on or after 1 Jun 2021"},
          },
  });
}

// People: 33 string fields and 4 dates, no number or boolean fields, custom fields on.
std::string PeopleFilterDescription() {
  // The last example joins two conditions with and, the only combined expression in these
  // vocabularies; the not (leavingDate pr) example, like the others of that form, selects records
  // where the field has no value.
  return FilterDescription({
      .strings = {"aliases",
                  "costCenter",
                  "costCenterId",
                  "createdBy.email",
                  "createdBy.name",
                  "createdBy.userId",
                  "email",
                  "employeeId",
                  "firstName",
                  "id",
                  "jobTitle",
                  "lastModifiedBy.email",
                  "lastModifiedBy.name",
                  "lastModifiedBy.userId",
                  "lastName",
                  "location",
                  "locationCountryCode",
                  "locationId",
                  "locationTimezone",
                  "loginName",
                  "organizationalUnit",
                  "personType",
                  "personalAddress.city",
                  "personalAddress.countryCode",
                  "personalAddress.stateOrProvince",
                  "personalAddress.streetAddress1",
                  "personalAddress.streetAddress2",
                  "personalAddress.zipOrPostalCode",
                  "phoneNumber",
                  "status",
                  "teams[id]",
                  "teams[name]",
                  "timezone"},
      .dates = {"createdDtm", "lastModifiedDtm", "leavingDate", "startDate"},
      .customFields = true,
      .examples =
          {
              {Concat({"email eq \"", kExampleEmail, "\""}), "The person with this email address"},
              {"firstName sw \"Jan\"", "People whose first name starts with \"Jan\""},
              {"teams[name eq \"Developers\"]", "People in the Developers team"},
              {"not (leavingDate pr)", "People with no leaving date"},
              {"status eq \"Active\" and lastModifiedDtm ge \"2024-01-01\"",
               "Active people modified on or after 1 Jan 2024"},
          },
  });
}

// A person's applications: the appUser fields describe the person's account on each application,
// and the list has three examples and no custom fields.
std::string PersonAppsFilterDescription() {
  return FilterDescription({
      .strings = {"appUser.email", "appUser.id", "appUser.name", "appUser.status", "app[status]", "id", "name",
                  "status"},
      .dates = {"appUser.lastLoginDtm", "appUser.lastModifiedDtm"},
      .booleans = {"appUser.deleted"},
      .examples =
          {
              {"name sw \"Sales\"", "Applications whose name starts with \"Sales\""},
              {"appUser.status eq \"Active\"", "Applications where the person's account is active"},
              {"appUser.lastLoginDtm ge \"2024-01-01\"", "Applications the person logged in to on or after 1 Jan 2024"},
          },
  });
}

// Workflows: trigger.everyNPeriods and trigger.hour are the number fields, deleted and enabled the
// booleans, and custom fields stay off.
std::string WorkflowsFilterDescription() {
  return FilterDescription({
      .strings = {"createdBy.email", "createdBy.name", "createdBy.userId", "id", "lastModifiedBy.email",
                  "lastModifiedBy.name", "lastModifiedBy.userId", "name", "steps[customName]", "steps[id]",
                  "steps[name]", "steps[type]", "trigger.dayOfWeek", "trigger.id", "trigger.name", "trigger.period",
                  "trigger.type"},
      .numbers = {"trigger.everyNPeriods", "trigger.hour"},
      .dates = {"createdDtm", "lastModifiedDtm", "trigger.startDate"},
      .booleans = {"deleted", "enabled"},
      .examples =
          {
              {"name eq \"Onboarding workflow\"", "The workflow named \"Onboarding workflow\""},
              {"name sw \"Contr\"", "Workflows whose name starts with \"Contr\", e.g. \"Contractor offboarding\""},
              {"trigger.type eq \"PersonFilter\"", "Workflows triggered by a person filter"},
              {"enabled eq true", "Workflows that are enabled"},
              {"lastModifiedDtm ge \"2022-01-01\"", "Workflows modified on or after 1 Jan 2022"},
              {"deleted eq true", "Show deleted workflows (excluded by default)"},
          },
  });
}

// Workflow runs: 42 string fields, most under context (app, appUser, person, task), 10 dates,
// deleted as the only boolean, and no number or custom fields.
std::string WorkflowRunsFilterDescription() {
  // Dotted names inside brackets, such as steps[failed.dtm], name a field nested in each step;
  // status eq on the run differs from steps[status eq ...], which matches when any one step has
  // that status.
  return FilterDescription({
      .strings = {"context.app.id",
                  "context.app.name",
                  "context.appUser.appId",
                  "context.appUser.appInstanceName",
                  "context.appUser.appName",
                  "context.appUser.id",
                  "context.appUser.primaryExternalEmail",
                  "context.appUser.primaryExternalId",
                  "context.appUser.userEmail",
                  "context.appUser.userId",
                  "context.appUser.userName",
                  "context.person.email",
                  "context.person.id",
                  "context.person.lineManager.email",
                  "context.person.lineManager.id",
                  "context.person.lineManager.name",
                  "context.person.name",
                  "context.task.appliesToItemId",
                  "context.task.appliesToItemName",
                  "context.task.appliesToType",
                  "context.task.assignedTo.email",
                  "context.task.assignedTo.id",
                  "context.task.assignedTo.name",
                  "context.task.description",
                  "context.task.id",
                  "context.task.owner.email",
                  "context.task.owner.id",
                  "context.task.owner.name",
                  "context.task.status",
                  "context.task.taskTypeId",
                  "context.task.title",
                  "createdBy.email",
                  "createdBy.name",
                  "createdBy.userId",
                  "id",
                  "lastModifiedBy.email",
                  "lastModifiedBy.name",
                  "lastModifiedBy.userId",
                  "status",
                  "steps[failed.message]",
                  "steps[id]",
                  "steps[status]"},
      .dates = {"context.person.leavingDate", "context.person.startDate", "context.task.dueDate", "createdDtm",
                "lastModifiedDtm", "steps[completed.dtm]", "steps[failed.dtm]", "steps[waiting.dtm]",
                "steps[waiting.untilDtm]", "waitingUntilDtm"},
      .booleans = {"deleted"},
      .examples =
          {
              {"status eq \"Waiting\"", "Runs that are currently waiting for input"},
              {"steps[status eq \"Waiting\"]", "Runs with a step that is waiting"},
              {Concat({"context.person.email eq \"", kExampleNewStarterEmail, "\""}),
               "Runs whose context person has the given email"},
              {"createdDtm ge \"2022-01-01\"", "Runs created on or after 1 Jan 2022"},
              {"not (waitingUntilDtm pr)", "Runs that are not waiting until a future time"},
          },
  });
}

}  // namespace ovmcp::mcpcore::tools
