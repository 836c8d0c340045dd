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

// Splits extra text at its first line break that is not inside a block comment: the text on
// the current line, and the rest from the line break on ("" when there is no line break).
std::pair<std::string, std::string> splitAtLineEnd(std::string_view extra) {
  for (std::size_t i = extra.find('\n'); i != std::string_view::npos; i = extra.find('\n', i + 1)) {
    if (!jsonc::InBlockComment(extra, i)) {
      std::size_t end = i;
      if (end > 0 && extra[end - 1] == '\r') --end;  // the CR of a CRLF goes with the line end
      return {std::string(extra.substr(0, end)), std::string(extra.substr(end))};
    }
  }
  return {std::string(extra), std::string()};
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

bool removeObjectMember(jsonc::Value& object, std::string_view name) {
  jsonc::Member* m = findMember(object, name);
  if (m == nullptr) return false;
  const auto at = static_cast<std::size_t>(m - object.members.data());
  // A member on a line of its own takes its lines along: what stands in front of it on the
  // previous token's line stays (a comment after the comma before it), and so does what
  // follows the end of its own line. A member that shares its line leaves its place to the
  // next one.
  const std::string leading = m->name.before;
  auto [keep, own] = splitAtLineEnd(leading);
  if (own.empty()) keep.clear();
  const bool hasNext = at + 1 < object.members.size();
  std::string& next = hasNext ? object.members[at + 1].name.before : object.closing;
  const auto [restOfItsLine, afterItsLine] = splitAtLineEnd(next);
  if (!afterItsLine.empty()) {
    next = keep + afterItsLine;
  } else if (hasNext) {
    next = leading;
  } else {
    // A line comment kept in front of the brace needs its line end.
    next = keep.find("//") != std::string::npos ? keep + "\n" : keep;
  }
  object.members.erase(object.members.begin() + static_cast<std::ptrdiff_t>(at));
  if (object.members.empty()) object.trailingComma = false;
  return true;
}

Result<std::optional<std::string>> removeServerEntry(std::string_view content, std::string_view containerKey,
                                                     std::string_view serverName) {
  auto doc = jsonc::Parse(content);
  if (!doc) return Fail(doc.error());
  if (doc->kind != jsonc::Value::Kind::Object) return Fail("top-level value is not an object");
  jsonc::Member* container = findMember(*doc, containerKey);
  if (container == nullptr || container->value.kind != jsonc::Value::Kind::Object ||
      !removeObjectMember(container->value, utf8::Sanitize(serverName))) {
    return std::optional<std::string>();
  }
  return std::optional<std::string>(jsonc::Serialize(*doc));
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
