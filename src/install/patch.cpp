#include "install/patch.hpp"

#include "platform/text/utf8.hpp"

namespace ovmcp::install {
namespace {

// The leading text of a member added after the others: a line break and what stands on the
// first member's line before its name (its indentation, and a comment on that line), so that
// the new member lands on a line of its own like the first; nothing for an empty object or one
// written on a single line. Lines end in a lone line feed even in a CRLF file.
std::string newMemberLeading(const jsonc::Value& object) {
  if (object.members.empty()) return {};
  const std::string& first = object.members.front().name.before;
  const std::size_t lastBreak = first.rfind('\n');
  if (lastBreak == std::string::npos) return {};
  std::string_view line = std::string_view(first).substr(lastBreak + 1);
  if (jsonc::InBlockComment(first, lastBreak)) {
    // The line starts inside a comment ("b */" of "/* a\nb */"); copying it would leave half a
    // comment behind, so only its indentation comes along.
    const std::size_t indent = line.find_first_not_of(" \t");
    if (indent != std::string_view::npos) line = line.substr(0, indent);
  }
  return "\n" + std::string(line);
}

// {"name": value}
jsonc::Value singleMemberObject(std::string_view name, jsonc::Value value) {
  jsonc::Value obj;
  obj.kind = jsonc::Value::Kind::Object;
  jsonc::Member m;
  m.name = jsonc::String(name);
  m.value = std::move(value);
  m.value.before = " ";
  obj.members.push_back(std::move(m));
  return obj;
}

}  // namespace

Result<jsonc::Value> jsonValue(const json::Value& entry) {
  auto compact = json::Encode(entry);
  if (!compact) return Fail(compact.error());
  return jsonc::Parse(*compact);
}

jsonc::Member* findMember(jsonc::Value& object, std::string_view name) {
  for (auto& m : object.members) {
    if (m.name.text() == name) return &m;
  }
  return nullptr;
}

void setObjectMember(jsonc::Value& object, std::string_view name, jsonc::Value value) {
  if (jsonc::Member* m = findMember(object, name)) {
    // The text after the colon stays; the text after the old value goes with it, and so does
    // a trailing comma after the last member (the text behind it stays before the brace).
    value.before = std::move(m->value.before);
    value.after.clear();
    m->value = std::move(value);
    if (m == &object.members.back()) object.trailingComma = false;
    return;
  }
  jsonc::Member added;
  added.name = jsonc::String(name);
  added.name.before = newMemberLeading(object);
  added.value = std::move(value);
  added.value.before = " ";
  // A trailing comma after the old last member now separates it from the new one; otherwise
  // Serialize puts a comma between them.
  object.trailingComma = false;
  object.members.push_back(std::move(added));
}

Result<std::string> patchServerEntry(std::string_view content, std::string_view containerKey,
                                     std::string_view serverName, const json::Value& entry) {
  auto doc = jsonc::Parse(content);
  if (!doc) return Fail(doc.error());
  if (doc->kind != jsonc::Value::Kind::Object) return Fail("top-level value is not an object");
  auto value = jsonValue(entry);
  if (!value) return Fail(value.error());

  // Names are written with U+FFFD for bytes that are not UTF-8 and read back the same way, so
  // the lookup uses that form too: installing twice then replaces instead of adding a twin.
  const std::string name = utf8::Sanitize(serverName);
  jsonc::Member* container = findMember(*doc, containerKey);
  if (container == nullptr) {
    setObjectMember(*doc, containerKey, singleMemberObject(name, std::move(*value)));
  } else if (container->value.kind == jsonc::Value::Kind::Object) {
    setObjectMember(container->value, name, std::move(*value));
  } else {
    jsonc::Value fresh = singleMemberObject(name, std::move(*value));
    fresh.before = std::move(container->value.before);
    fresh.after = std::move(container->value.after);
    container->value = std::move(fresh);
  }

  std::string out = jsonc::Serialize(*doc);
  if (out.empty() || out.back() != '\n') out += '\n';
  return out;
}

}  // namespace ovmcp::install
