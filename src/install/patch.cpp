#include "install/patch.hpp"

#include <algorithm>
#include <vector>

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

// Where the comments of a run of extra text end: the text after that is white space only (0
// when there is no comment).
std::size_t commentsEnd(std::string_view extra) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < extra.size();) {
    if (extra.substr(i).starts_with("/*")) {
      const std::size_t close = extra.find("*/", i + 2);
      i = end = close == std::string_view::npos ? extra.size() : close + 2;
    } else if (extra.substr(i).starts_with("//")) {
      const std::size_t lf = extra.find('\n', i + 2);
      i = end = lf == std::string_view::npos ? extra.size() : lf + 1;
    } else {
      ++i;
    }
  }
  return end;
}

// The white space in front of the first comment of a run of extra text (all of it when there
// is none). Outside comments, extra text holds no "/".
std::size_t leadingSpace(std::string_view extra) { return std::min(extra.find('/'), extra.size()); }

// The extra texts inside a value, in file order, without the value's own text around it.
void innerExtras(const jsonc::Value& v, std::vector<std::string_view>& out) {
  for (const auto& m : v.members) {
    out.push_back(m.name.before);
    out.push_back(m.name.after);
    out.push_back(m.value.before);
    innerExtras(m.value, out);
    out.push_back(m.value.after);
  }
  for (const auto& e : v.elements) {
    out.push_back(e.before);
    innerExtras(e, out);
    out.push_back(e.after);
  }
  if (v.kind == jsonc::Value::Kind::Object || v.kind == jsonc::Value::Kind::Array) out.push_back(v.closing);
}

// The comments among the removed text, each with the white space in front of it.
std::string keptComments(const std::vector<std::string_view>& extras) {
  std::string kept;
  for (std::string_view e : extras) kept += e.substr(0, commentsEnd(e));
  return kept;
}

// `kept` then `rest`; when `kept` ends a line of its own (a line comment) and `rest` goes on
// with white space to a line end, that line held only the removed member and goes with it.
std::string joinLines(std::string kept, std::string_view rest) {
  if (kept.ends_with('\n')) {
    const std::size_t lf = rest.find('\n');
    if (lf != std::string_view::npos && lf < leadingSpace(rest)) rest.remove_prefix(lf + 1);
  }
  return kept + std::string(rest);
}

}  // namespace

Result<jsonc::Value> jsonValue(const json::Value& entry) {
  auto compact = json::Encode(entry);
  if (!compact) return Fail(compact.error());
  return jsonc::Parse(*compact);
}

void setObjectMember(jsonc::Value& object, std::string_view name, jsonc::Value value) {
  if (jsonc::Member* m = object.Find(name)) {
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
  jsonc::Member* m = object.Find(name);
  if (m == nullptr) return false;
  const auto at = static_cast<std::size_t>(m - object.members.data());
  const bool last = at + 1 == object.members.size();
  // The name, the value and one comma go, with the white space that only they used; every
  // comment between them stays where it stood among the remaining members.
  std::vector<std::string_view> removed;
  if (last && !object.trailingComma && at > 0) {
    // The comma in front of it goes: the previous member ends as before the member was added,
    // and the text that followed the member (a comment on its line, the closing brace's
    // line) follows the previous member again.
    jsonc::Member& prev = object.members[at - 1];
    removed = {m->name.before, m->name.after, m->value.before};
    innerExtras(m->value, removed);
    removed.push_back(m->value.after);
    object.closing = prev.value.after + joinLines(keptComments(removed), object.closing);
    prev.value.after.clear();
  } else {
    // The comma after it goes (there is none for an only member). What stood in front of
    // the member stays, less the white space in front of its name when the closing brace
    // follows; a next member takes the member's place.
    const std::string& leading = m->name.before;
    const std::size_t headEnd = commentsEnd(leading);
    const std::string_view head = std::string_view(leading).substr(0, headEnd);
    const std::string_view indent = std::string_view(leading).substr(headEnd);
    removed = {m->name.after, m->value.before};
    innerExtras(m->value, removed);
    removed.push_back(m->value.after);
    std::string kept = keptComments(removed);
    std::string& next = last ? object.closing : object.members[at + 1].name.before;
    const std::size_t space = leadingSpace(next);
    const bool commentFollows = space < next.size();
    const bool startsLine = head.ends_with('\n') || indent.find('\n') != std::string_view::npos;
    std::string merged;
    if (!last) {
      // The next member takes the removed one's place, and its white space goes; it stays
      // only where it leads to a comment that would otherwise touch what is in front.
      std::string_view rest = next;
      if (kept.empty() && !(indent.empty() && commentFollows)) rest.remove_prefix(space);
      if (!kept.empty()) kept.erase(0, leadingSpace(kept));
      merged = leading + joinLines(kept, rest);
    } else if (kept.empty() && startsLine && commentFollows && next.substr(0, space).find('\n') == std::string::npos) {
      // A comment after the member on its line keeps the member's indentation.
      merged = std::string(head) + std::string(indent.substr(indent.rfind('\n') + 1)) + next.substr(space);
    } else {
      merged = std::string(head) + joinLines(kept, next);
    }
    next = std::move(merged);
  }
  object.members.erase(object.members.begin() + static_cast<std::ptrdiff_t>(at));
  if (object.members.empty()) object.trailingComma = false;
  return true;
}

Result<Removal> removeServerEntry(std::string_view content, std::string_view containerKey,
                                  std::string_view serverName) {
  auto doc = jsonc::Parse(content);
  if (!doc) return Fail(doc.error());
  if (doc->kind != jsonc::Value::Kind::Object) return Fail("top-level value is not an object");
  Removal out;
  jsonc::Member* container = doc->Find(containerKey);
  if (container == nullptr || container->value.kind != jsonc::Value::Kind::Object) return out;
  // Every member of the name goes: readers disagree on which of two twins counts.
  const std::string name = utf8::Sanitize(serverName);
  while (removeObjectMember(container->value, name)) ++out.count;
  if (out.count > 0) out.content = jsonc::Serialize(*doc);
  return out;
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
  jsonc::Member* container = doc->Find(containerKey);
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
