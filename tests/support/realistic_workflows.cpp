// Workflows and their runs.
#include "support/realistic_records.hpp"
#include "support/realistic_vocabulary.hpp"

namespace ovmcp::testsupport {

using namespace vocabulary;

namespace {

// Chooses the settings object by the step kind's type. The texts keep `{{...}}` placeholders,
// quotes, "<", ">" and "&" as written. `rng` is the workflow's own generator, passed by reference,
// so each draw here moves every later value of that workflow; adding or dropping a draw changes
// the rest of the record.
ApiJson stepSettings(const StepKind& kind, SeededRandom& rng, const std::string& team) {
  if (kind.type == "SlackMessage") {
    return {{"channel", rng.Pick(std::vector<std::string>{"#it-ops", "#people-team", "#security-alerts"})},
            {"message", "New starter {{person.name}} joins " + team +
                            " on {{person.startDate}} – please prepare <laptop> & accounts"}};
  }
  if (kind.type == "Email") {
    return {{"to", "{{person.lineManager.email}}"},
            {"subject", "Action needed: \"{{app.name}}\" access for {{person.name}}"},
            {"body", "Hi {{person.lineManager.name}},\n\nplease confirm <yes/no> by replying to this email.\n\n– IT"}};
  }
  if (kind.type == "JiraIssue") {
    return {{"project", "IT"}, {"issueType", "Task"}, {"summary", "Provision {{app.name}} for {{person.email}}"}};
  }
  if (kind.type == "Approval" || kind.type == "Task") {
    return {{"assignTo", "{{person.lineManager.id}}"},
            {"title", kind.name + " (" + team + ")"},
            {"dueInDays", rng.Between(1, 10)}};
  }
  if (kind.type == "Delay") return {{"duration", rng.Pick(std::vector<std::string>{"PT4H", "P1D", "P2D", "P7D"})}};
  if (kind.type == "Condition")
    return {{"expression", "person.personType eq \"Contractor\" and person.status eq \"Active\""}};
  if (kind.type == "HttpRequest") {
    return {{"method", "POST"}, {"url", "https://hooks." + std::string(kMailDomain) + "/flow?id=7&source=varnetis"}};
  }
  // Any type not matched above, including unknown ones, gets these app settings.
  return {{"appId", "{{app.id}}"}, {"keepData", rng.Chance(50)}};
}

}  // namespace

// Builds workflow `i` from its own seeded generator. WorkflowRun rebuilds a definition by calling
// this again and takes its step ids and name, so the two agree only as long as every draw here
// comes from `rng` in a fixed order.
ApiJson RealisticRecords::Workflow(std::size_t i) const {
  SeededRandom rng(seed_, "workflow", i);
  const auto& names = WorkflowNames();
  const std::string team = Teams()[rng.Below(Teams().size())].name;
  // Past the end of the name list, a name is reused modulo the list's size and the team is
  // appended. With 10 names, i = 12 gives names[2] followed by " (<team>)".
  const std::string name = i < names.size() ? names[i] : names[i % names.size()] + " (" + team + ")";
  const std::int64_t created = createdAt(rng, i, sizes_.workflows);
  // "PersonFilter" is listed twice, so under an even pick it comes up twice as often as each other
  // trigger type.
  const std::string triggerType =
      rng.Pick(std::vector<std::string>{"PersonFilter", "PersonFilter", "Schedule", "AppUserFilter", "Manual"});
  const bool scheduled = triggerType == "Schedule";
  ApiJson steps = ApiJson::array();
  // Step ids are i * 100 + k. With at most six steps, k stays well under 100, so ids of different
  // workflows never meet: workflow 3, step 2 is 302. Positions count from 1.
  for (std::uint64_t k = 0, n = rng.Between(2, 6); k < n; ++k) {
    const StepKind& kind = rng.Pick(StepKinds());
    steps.push_back({
        {"id", Id("workflowStep", i * 100 + k)},
        {"name", kind.name},
        {"customName", rng.Chance(40) ? ApiJson(kind.name + " – " + team) : ApiJson(nullptr)},
        {"type", kind.type},
        {"position", k + 1},
        {"settings", stepSettings(kind, rng, team)},
    });
  }
  ApiJson variables = ApiJson::array();
  // Variables come in a fixed order: k = 0 is laptopModel, k = 1 is ticketQueue, and only a third
  // one (k = 2) is the secret apiToken of type Password.
  for (std::uint64_t k = 0, n = rng.Between(0, 3); k < n; ++k) {
    const bool secret = k == 2;
    variables.push_back({{"id", Id("workflowVariable", i * 10 + k)},
                         {"name", secret   ? "apiToken"
                                  : k == 0 ? "laptopModel"
                                           : "ticketQueue"},
                         {"type", secret ? "Password" : "Text"},
                         {"secret", secret}});
  }
  // The schedule fields (period, everyNPeriods, dayOfWeek) are null unless the trigger is a
  // Schedule, and the filter is null for one. The hour is drawn for every trigger type. runCount
  // is the configured run total, the same for every workflow.
  return {
      {"id", Id("workflow", i)},
      {"name", name},
      {"description", "Runs for " + team + ". " + rng.Pick(Notes())},
      {"enabled", rng.Chance(80)},
      {"deleted", rng.Chance(3)},
      {"trigger",
       {{"id", Id("workflowTrigger", i)},
        {"name", scheduled ? "Every week" : "When a person matches the filter"},
        {"type", triggerType},
        {"period", scheduled ? ApiJson("Week") : ApiJson(nullptr)},
        {"everyNPeriods", scheduled ? ApiJson(rng.Between(1, 4)) : ApiJson(nullptr)},
        {"hour", rng.Between(0, 23)},
        {"dayOfWeek", scheduled ? ApiJson("Monday") : ApiJson(nullptr)},
        {"startDate", Date(created)},
        {"filter",
         scheduled ? ApiJson(nullptr) : ApiJson("status eq \"Active\" and teams[name eq \"" + team + "\"]")}}},
      {"steps", steps},
      {"variables", variables},
      {"runCount", sizes_.runs},
      {"createdBy", userRef(personFor("workflowCreator", i))},
      {"createdDtm", Timestamp(created)},
      {"lastModifiedBy", userRef(personFor("workflowModifier", i))},
      {"lastModifiedDtm", Timestamp(modifiedAfter(rng, created))},
  };
}

ApiJson RealisticRecords::WorkflowRun(std::size_t workflow, std::size_t i) const {
  const ApiJson definition = Workflow(workflow);
  // Folds the workflow and run indexes into one key for the seed and the ids: workflow 2, run 5
  // gives 2 * 1000003 + 5 = 2000011.
  const std::size_t key = workflow * 1000003 + i;
  SeededRandom rng(seed_, "workflowRun", key);
  // "Completed" is listed three times, so it carries three times the weight of each other status.
  const std::string status = rng.Pick(
      std::vector<std::string>{"Completed", "Completed", "Completed", "Running", "Waiting", "Failed", "Cancelled"});
  const std::int64_t created = createdAt(rng, i, sizes_.runs);
  // Drawn for every run, not only waiting ones, so the draws that follow keep the same order
  // whatever the status is.
  const std::int64_t waitingUntil = kNow + rng.Between(1, 10) * kDay;
  const std::size_t person = personFor("runPerson", key);
  const Name n = name(person);
  // The max keeps the bound at least 1 when there are no apps. The modulo then maps the index onto
  // the vocabulary's applications.
  const std::size_t appIndex = rng.Below(std::max<std::size_t>(sizes_.apps, 1));
  const Application& app = Applications()[appIndex % Applications().size()];

  // Steps before the current one are done; the current one has the run's state.
  const std::size_t stepCount = definition["steps"].size();
  // A completed run puts `current` past the last step, so every step is Completed. Otherwise one
  // step carries the run's status. With 4 steps, Running and current = 1, the states are
  // Completed, Running, Pending, Pending.
  const std::size_t current = status == "Completed" ? stepCount : rng.Below(stepCount);
  ApiJson steps = ApiJson::array();
  for (std::size_t k = 0; k < stepCount; ++k) {
    // Steps are stamped ten minutes apart from the run's creation.
    const std::int64_t at = created + static_cast<std::int64_t>(k) * 600;
    std::string state = k < current ? "Completed" : k > current ? "Pending" : status;
    // The step a cancelled run stopped at is reported as Skipped, not Cancelled.
    if (k == current && status == "Cancelled") state = "Skipped";
    ApiJson step = {{"id", definition["steps"][k]["id"]}, {"status", state}};
    // Only the member of the step's state is present.
    if (state == "Completed") step["completed"] = {{"dtm", Timestamp(at)}};
    // Running, Pending and Skipped steps get no member. The failure message is drawn only for a
    // failed step, so it shifts the later draws only in that case.
    if (state == "Failed") step["failed"] = {{"dtm", Timestamp(at)}, {"message", rng.Pick(FailureMessages())}};
    if (state == "Waiting") step["waiting"] = {{"dtm", Timestamp(at)}, {"untilDtm", Timestamp(waitingUntil)}};
    steps.push_back(std::move(step));
  }
  const std::size_t manager = personFor("runManager", key);
  // The appUser id combines app and person with the same 1000003 factor as the key.
  // primaryExternalId adds a value below 900000000 to 100000000, which keeps the number at nine
  // digits after "U0".
  return {
      {"id", Id("workflowRun", key)},
      {"workflowId", definition["id"]},
      {"workflowName", definition["name"]},
      {"status", status},
      {"waitingUntilDtm", status == "Waiting" ? ApiJson(Timestamp(waitingUntil)) : ApiJson(nullptr)},
      {"context",
       {{"person",
         {{"id", Id("person", person)},
          {"name", n.full()},
          {"email", n.email},
          {"startDate", Date(created - rng.Between(0, 400) * kDay)},
          {"leavingDate", rng.Chance(30) ? ApiJson(Date(created + 14 * kDay)) : ApiJson(nullptr)},
          {"lineManager", personRef(manager)}}},
        {"app", {{"id", Id("app", appIndex)}, {"name", app.name}}},
        {"appUser",
         {{"id", Id("appUser", appIndex * 1000003 + person)},
          {"appId", Id("app", appIndex)},
          {"appName", app.name},
          {"appInstanceName", rng.Chance(20) ? ApiJson(rng.Pick(InstanceNames())) : ApiJson(nullptr)},
          {"userId", Id("person", person)},
          {"userName", n.full()},
          {"userEmail", n.email},
          {"primaryExternalId", "U0" + std::to_string(100000000 + rng.Below(900000000))},
          {"primaryExternalEmail", n.email}}},
        {"task",
         {{"id", Id("task", key)},
          {"title", "Review " + app.name + " access for " + n.full()},
          {"description",
           "Confirm whether " + n.first + " still needs \"" + app.name + "\" <" + n.email + "> & which plan."},
          {"status", rng.Pick(std::vector<std::string>{"Open", "InProgress", "Done"})},
          {"taskTypeId", Id("taskType", rng.Below(6))},
          {"dueDate", Date(created + 7 * kDay)},
          {"appliesToItemId", Id("app", appIndex)},
          {"appliesToItemName", app.name},
          {"appliesToType", "CustomerApp"},
          {"assignedTo", personRef(manager)},
          {"owner", personRef(personFor("taskOwner", key))}}}}},
      {"steps", steps},
      {"deleted", false},
      {"createdBy", userRef(personFor("runCreator", key))},
      {"createdDtm", Timestamp(created)},
      {"lastModifiedBy", userRef(personFor("runModifier", key))},
      {"lastModifiedDtm", Timestamp(modifiedAfter(rng, created))},
  };
}

}  // namespace ovmcp::testsupport
