#include "platform/json/raw.hpp"

#include <cstring>
#include <vector>

#include "platform/json/json.hpp"

namespace ovmcp::json::raw {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The end of the string whose opening quote is at text[at], or npos when it never closes.
// Strings are most of an API's bytes: memchr finds each quote, and the backslashes before it
// tell whether it is escaped.
std::size_t stringEnd(std::string_view text, std::size_t at) {
  for (std::size_t from = at + 1; from < text.size();) {
    const void* found = std::memchr(text.data() + from, '"', text.size() - from);
    if (found == nullptr) break;
    const std::size_t quote = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    std::size_t backslashes = 0;
    while (quote - backslashes > at + 1 && text[quote - backslashes - 1] == '\\') ++backslashes;
    if (backslashes % 2 == 0) return quote + 1;
    from = quote + 1;
  }
  return std::string_view::npos;
}

// The end of the number at text[at] (JSON's grammar), or npos when there is none.
std::size_t numberEnd(std::string_view text, std::size_t at) {
  std::size_t i = at;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    return i > from;
  };
  if (i < text.size() && text[i] == '-') ++i;
  if (i < text.size() && text[i] == '0') {
    ++i;
  } else if (!digits()) {
    return std::string_view::npos;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!digits()) return std::string_view::npos;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return std::string_view::npos;
  }
  return i;
}

// The end of the scalar (string, number, literal) at text[at], or npos.
std::size_t scalarEnd(std::string_view text, std::size_t at) {
  const char c = text[at];
  if (c == '"') return stringEnd(text, at);
  if (c == '-' || isDigit(c)) return numberEnd(text, at);
  for (std::string_view word : {"true", "false", "null"}) {
    if (text.substr(at, word.size()) == word) return at + word.size();
  }
  return std::string_view::npos;
}

}  // namespace

bool Valid(std::string_view text) {
  // What may come next: a value, an object's key (or its end), a "," or the container's end.
  enum class Want { Value, KeyOrEnd, Key, ValueOrEnd, CommaOrEnd, Colon };
  std::vector<char> open;  // the containers around the current position
  Want want = Want::Value;
  bool done = false;  // the top-level value is complete
  std::size_t i = 0;
  while (true) {
    while (i < text.size() && isSpace(text[i])) ++i;
    if (i == text.size()) return done;
    if (done) return false;
    const char c = text[i];
    switch (want) {
      case Want::Colon:
        if (c != ':') return false;
        ++i;
        want = Want::Value;
        continue;
      case Want::CommaOrEnd:
        if (c == ',') {
          ++i;
          want = open.back() == '{' ? Want::Key : Want::Value;
          continue;
        }
        break;  // a closing bracket, below
      case Want::Key:
      case Want::KeyOrEnd:
        if (c == '"') {
          i = stringEnd(text, i);
          if (i == std::string_view::npos) return false;
          want = Want::Colon;
          continue;
        }
        if (want == Want::Key) return false;
        break;
      case Want::Value:
      case Want::ValueOrEnd:
        if (c == '{' || c == '[') {
          open.push_back(c);
          ++i;
          want = c == '{' ? Want::KeyOrEnd : Want::ValueOrEnd;
          continue;
        }
        if (c != ']' || want == Want::Value) {
          i = scalarEnd(text, i);
          if (i == std::string_view::npos) return false;
          if (open.empty()) done = true;
          want = Want::CommaOrEnd;
          continue;
        }
        break;
    }
    // Only a closing bracket that matches the innermost container is left.
    if (open.empty() || c != (open.back() == '{' ? '}' : ']')) return false;
    open.pop_back();
    ++i;
    if (open.empty()) done = true;
    want = Want::CommaOrEnd;
  }
}

void Compact(std::string& text) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"') {
      const std::size_t end = stringEnd(text, i);
      std::memmove(text.data() + out, text.data() + i, end - i);
      out += end - i;
      i = end;
    } else {
      if (!isSpace(c)) text[out++] = c;
      ++i;
    }
  }
  text.resize(out);
}

std::size_t ValueEnd(std::string_view text, std::size_t at) {
  if (text[at] != '{' && text[at] != '[') return scalarEnd(text, at);
  std::size_t depth = 0;
  for (std::size_t i = at; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      i = stringEnd(text, i) - 1;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if ((c == '}' || c == ']') && --depth == 0) {
      return i + 1;
    }
  }
  return text.size();
}

void ForEachMember(std::string_view object, const std::function<bool(std::string_view, std::string_view)>& fn) {
  std::size_t i = 1;  // after "{"
  while (i < object.size() && object[i] == '"') {
    const std::size_t keyEnd = stringEnd(object, i);
    const std::size_t valueEnd = ValueEnd(object, keyEnd + 1);
    if (!fn(object.substr(i + 1, keyEnd - i - 2), object.substr(keyEnd + 1, valueEnd - keyEnd - 1))) return;
    i = valueEnd + 1;  // past the "," (or the closing "}")
  }
}

void ForEachElement(std::string_view array, const std::function<void(std::string_view)>& fn) {
  std::size_t i = 1;  // after "["
  while (i < array.size() && array[i] != ']') {
    const std::size_t end = ValueEnd(array, i);
    fn(array.substr(i, end - i));
    i = end;
    if (i < array.size() && array[i] == ',') ++i;
  }
}

std::string DecodeKey(std::string_view written) {
  if (written.find('\\') == std::string_view::npos) return std::string(written);
  auto decoded = json::Parse("\"" + std::string(written) + "\"");
  return decoded && decoded->is_string() ? decoded->get<std::string>() : std::string(written);
}

void Project(std::string_view value, const Paths& paths, std::string& out) {
  if (value.empty()) return;
  if (value.front() == '[') {
    out += '[';
    bool first = true;
    ForEachElement(value, [&](std::string_view element) {
      if (!first) out += ',';
      first = false;
      if (element.front() == '{') {
        Project(element, paths, out);
      } else {
        out += element;  // arrays inside arrays too: nothing here recurses without a path
      }
    });
    out += ']';
    return;
  }
  if (value.front() != '{') {
    out += value;
    return;
  }
  out += '{';
  bool first = true;
  ForEachMember(value, [&](std::string_view key, std::string_view member) {
    const auto it =
        key.find('\\') == std::string_view::npos ? paths.members.find(key) : paths.members.find(DecodeKey(key));
    if (it == paths.members.end()) return true;
    const Paths& below = it->second;
    const bool container = member.front() == '{' || member.front() == '[';
    if (!below.members.empty() && !container) return true;
    if (!first) out += ',';
    first = false;
    out += '"';
    out += key;
    out += "\":";
    if (below.members.empty()) {
      out += member;
    } else {
      Project(member, below, out);
    }
    return true;
  });
  out += '}';
}

}  // namespace ovmcp::json::raw
