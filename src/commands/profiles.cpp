// `ov-mcp profiles`: the credential records kept in the OS credential store, read from the
// store's own listing, with host and client ID but never a secret.
#include <algorithm>
#include <ostream>

#include "commands/commands.hpp"
#include "commands/credential_deps.hpp"
#include "credstore/store.hpp"
#include "platform/json/json.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::commands {
namespace {

// One line of the listing; host and clientID are filled only when problem is empty.
struct Row {
  std::string name;
  std::string host;
  std::string clientID;
  std::string problem;  // why the record cannot be used; empty when it can
};

// Loads each listed profile separately, so one unreadable record gives a row with its error
// instead of failing the whole listing. Rows keep the order of the store's listing.
std::vector<Row> readRows(keyring::Store& store, const std::vector<std::string>& profiles) {
  std::vector<Row> rows;
  for (const auto& p : profiles) {
    Row row{credstore::DisplayName(p), {}, {}, {}};
    if (auto record = credstore::Load(store, p)) {
      row.host = record->Host;
      row.clientID = record->ClientID;
    } else {
      row.problem = record.error().message();
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// A usable record shows host and client_id; a broken one shows problem instead, never both.
json::Value toJSON(const Row& r) {
  json::Value v = {{"name", r.name}};
  if (r.problem.empty()) {
    v["host"] = r.host;
    v["client_id"] = r.clientID;
  } else {
    v["problem"] = r.problem;
  }
  return v;
}

void printTable(std::ostream& out, const std::vector<Row>& rows) {
  // A column is as wide as its longest Visible value or its header, plus a two-space gap. The
  // header lengths 7 and 4 are those of PROFILE and HOST.
  const auto width = [&](auto field, std::size_t header) {
    std::size_t w = header;
    for (const auto& r : rows) w = std::max(w, Visible(r.*field).size());
    return w + 2;
  };
  // For example, with names "a" and "staging" the name column is 7 + 2 = 9 wide.
  const std::size_t nameWidth = width(&Row::name, 7), hostWidth = width(&Row::host, 4);
  // Pads name and host to fixed columns with resize; the widths already cover every row, so no
  // value is cut.
  const auto line = [&](std::string_view name, std::string_view host, std::string_view last) {
    std::string text(name);
    text.resize(nameWidth, ' ');
    text += host;
    text.resize(nameWidth + hostWidth, ' ');
    out << text << last << "\n";
  };
  line("PROFILE", "HOST", "CLIENT ID");
  for (const auto& r : rows) {
    if (r.problem.empty()) {
      line(Visible(r.name), Visible(r.host), Visible(r.clientID));
    } else {
      // A broken record puts a dash in the host and client ID columns, with its problem after the
      // second dash.
      line(Visible(r.name), "-", "-  (" + Visible(r.problem) + ")");
    }
  }
}

}  // namespace

cli::Command profilesCmd(CredentialDeps deps) {
  cli::Command c;
  c.use = "profiles";
  c.shortHelp = "List the stored credential profiles";
  c.longHelp = std::string(
                   "List the credentials kept in the OS keychain, as the keychain itself lists them: the "
                   "default ones (\"") +
               credstore::kDefaultProfile +
               "\") and each named profile that `ov-mcp login --profile NAME` saved, with host and client ID. "
               "Secrets are never shown.";
  c.flags = {cli::Flag::Switch("json",
                               "Print the profiles as a JSON array of objects with name, host and client_id "
                               "(problem instead of the last two when a record cannot be used)")};
  c.maxArgs = 0;
  c.action = [deps = std::move(deps)](cli::Invocation& inv) -> Result<void> {
    // A failure to list the profiles ends the command, while a failure to load one record does
    // not.
    auto profiles = credstore::Profiles(*deps.keyring);
    if (!profiles) return Fail(profiles.error());
    const auto rows = readRows(*deps.keyring, *profiles);
    if (inv.Bool("json")) {
      json::Value list = json::Value::array();
      for (const auto& r : rows) list.push_back(toJSON(r));
      inv.streams.out << json::EncodeCompact(list) << "\n";
    } else if (rows.empty()) {
      inv.streams.out << "No credentials stored; run `ov-mcp login` or `ov-mcp login --profile NAME`\n";
    } else {
      printTable(inv.streams.out, rows);
    }
    return {};
  };
  return c;
}

cli::Command profilesCmd() { return profilesCmd(DefaultCredentialDeps()); }

}  // namespace ovmcp::commands
