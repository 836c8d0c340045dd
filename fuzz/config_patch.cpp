// The JSON-with-comments reader and the config patcher on any file content.
// Properties: a text that parses serializes back byte for byte; a patch is either refused with
// a message, or gives a text that parses, holds the entry under the container, and keeps every
// other member (at the top level and in the container) byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "check.hpp"
#include "install/patch.hpp"
#include "platform/json/json.hpp"
#include "platform/jsonc/jsonc.hpp"
#include "platform/text/utf8.hpp"

namespace {

using namespace ovmcp;
using fuzz::check;

std::string memberText(const jsonc::Member& m) { return jsonc::Serialize(m.name) + ":" + jsonc::Serialize(m.value); }

// Every member of `before` other than the first one named `skip` is in `after` at the same
// place (one later once past a member that was added in front of it, which never happens: new
// members go last), text for text.
void checkOthersKept(const jsonc::Value& before, const jsonc::Value& after, std::string_view skip) {
  check(after.members.size() >= before.members.size());
  bool skipped = false;
  for (std::size_t i = 0; i < before.members.size(); ++i) {
    if (!skipped && before.members[i].name.text() == skip) {
      skipped = true;
      check(after.members[i].name.text() == skip);
      continue;
    }
    check(memberText(before.members[i]) == memberText(after.members[i]));
  }
}

// Whether `small` is `big` with some bytes taken out.
bool onlyBytesRemoved(std::string_view big, std::string_view small) {
  std::size_t at = 0;
  for (char c : big) {
    if (at < small.size() && small[at] == c) ++at;
  }
  return at == small.size();
}

void checkRemoval(std::string_view content, const jsonc::Value& doc, const std::string& containerKey,
                  const std::string& serverName) {
  const auto removed = install::removeServerEntry(content, containerKey, serverName);
  check(removed.has_value());
  if (removed->count == 0) return;
  auto out = jsonc::Parse(removed->content);
  check(out.has_value());
  check(onlyBytesRemoved(content, removed->content));
  check(jsonc::Comments(*out) == jsonc::Comments(doc));
  jsonc::Member* container = out->Find(containerKey);
  check(container != nullptr && container->value.Find(utf8::Sanitize(serverName)) == nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Byte 0 picks the container key, byte 1 the length of the server name that follows; the
  // rest is the file.
  static const char* const kContainers[] = {"mcpServers", "servers", "mcp"};
  if (size < 2) return 0;
  const std::string containerKey = kContainers[data[0] % 3];
  const std::size_t nameLength = std::min<std::size_t>(data[1] % 16, size - 2);
  const std::string serverName(reinterpret_cast<const char*>(data) + 2, nameLength);
  const std::string_view content(reinterpret_cast<const char*>(data) + 2 + nameLength, size - 2 - nameLength);

  const auto original = jsonc::Parse(content);
  if (original) check(jsonc::Serialize(*original) == content);
  if (original && original->kind == jsonc::Value::Kind::Object)
    checkRemoval(content, *original, containerKey, serverName);

  static const json::Value entry = {
      {"command", "ov-mcp"}, {"args", {"serve", "--enable-writes"}}, {"env", json::Value::object()}};
  const auto patched = install::patchServerEntry(content, containerKey, serverName, entry);
  if (!patched) {
    check(!patched.error().message().empty());
    return 0;
  }
  check(original.has_value() && original->kind == jsonc::Value::Kind::Object);

  auto out = jsonc::Parse(*patched);
  check(out.has_value() && out->kind == jsonc::Value::Kind::Object);
  checkOthersKept(*original, *out, containerKey);

  jsonc::Member* container = out->Find(containerKey);
  check(container != nullptr && container->value.kind == jsonc::Value::Kind::Object);
  const std::string name = utf8::Sanitize(serverName);
  if (const jsonc::Member* was = original->Find(containerKey);
      was != nullptr && was->value.kind == jsonc::Value::Kind::Object) {
    checkOthersKept(was->value, container->value, name);
  }
  jsonc::Member* stored = container->value.Find(name);
  check(stored != nullptr);
  jsonc::Value value = stored->value;
  value.before.clear();
  value.after.clear();
  const auto parsed = json::Parse(jsonc::Serialize(value));
  check(parsed.has_value() && *parsed == entry);
  checkRemoval(*patched, *out, containerKey, serverName);
  return 0;
}
