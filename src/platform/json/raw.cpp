#include "platform/json/raw.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/json/json.hpp"
#include "platform/text/utf8.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ovmcp::json::raw {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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

// One bit for each of the sixteen bytes at p that a string cannot hold as it is: a quote,
// backslash, control byte or byte beyond ASCII; the first byte in the lowest bit.
unsigned special16(const char* p) {
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // A signed compare: the bytes beyond ASCII are negative, so below 0x20 too.
  const __m128i special =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))),
                   _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)));
  return static_cast<unsigned>(_mm_movemask_epi8(special));
#else
  unsigned mask = 0;
  for (unsigned k = 0; k < 16; ++k) {
    const auto c = static_cast<unsigned char>(p[k]);
    if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) mask |= 1u << k;
  }
  return mask;
#endif
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of the \uXXXX escape at text[at], or -1 when it is not one.
long unitAt(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  long unit = 0;
  for (std::size_t k = at + 2; k < at + 6; ++k) {
    const int digit = hexValue(text[k]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

// The end of the escape at text[at] (a backslash), or npos when JSON has no such escape: a
// \u takes four hexadecimal digits, and a surrogate only in a pair, high then low.
std::size_t escapeEnd(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size()) return std::string_view::npos;
  if (std::string_view("\"\\/bfnrt").find(text[at + 1]) != std::string_view::npos) return at + 2;
  const long unit = unitAt(text, at);
  if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) return std::string_view::npos;
  if (unit < 0xD800 || unit > 0xDBFF) return at + 6;
  const long low = unitAt(text, at + 6);
  return low >= 0xDC00 && low <= 0xDFFF ? at + 12 : std::string_view::npos;
}

// stringEnd for a text not yet known to be JSON: npos also for a string that holds a control
// byte, an escape JSON does not have, or bytes that are not UTF-8. Plain bytes go sixteen at a
// time, straight to the next byte that needs a look.
std::size_t checkedStringEnd(std::string_view text, std::size_t at) {
  const std::size_t n = text.size();
  std::size_t i = at + 1;
  while (true) {
    while (i + 16 <= n) {
      const unsigned special = special16(text.data() + i);
      if (special != 0) {
        i += static_cast<std::size_t>(std::countr_zero(special));
        break;
      }
      i += 16;
    }
    if (i >= n) return std::string_view::npos;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"') return i + 1;
    if (c < 0x20) return std::string_view::npos;
    if (c == '\\') {
      i = escapeEnd(text, i);
      if (i == std::string_view::npos) return i;
    } else if (c >= 0x80) {
      const auto d = utf8::Decode(text, i);
      if (d.rune == utf8::kReplacement && d.width == 1) return std::string_view::npos;
      i += d.width;
    } else {
      ++i;
    }
  }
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

// Whether the number (JSON's grammar) is within what a double holds: a reader that takes it as
// one refuses it otherwise. Only a number written with a decimal exponent near the limit is
// read to know.
bool numberFits(std::string_view number) {
  std::size_t i = number.starts_with('-') ? 1 : 0;
  long long magnitude = 0;  // the value is below ten to this power
  while (i < number.size() && isDigit(number[i])) ++i, ++magnitude;
  while (i < number.size() && number[i] != 'e' && number[i] != 'E') ++i;
  if (i < number.size()) {
    ++i;
    const bool negative = number[i] == '-';
    if (number[i] == '+' || number[i] == '-') ++i;
    long long exponent = 0;
    for (; i < number.size() && exponent < 100000; ++i) exponent = exponent * 10 + (number[i] - '0');
    magnitude += negative ? -exponent : exponent;
  }
  if (magnitude <= 300) return true;
  return std::isfinite(std::strtod(std::string(number).c_str(), nullptr));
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

// scalarEnd for a text not yet known to be JSON.
std::size_t checkedScalarEnd(std::string_view text, std::size_t at) {
  if (text[at] == '"') return checkedStringEnd(text, at);
  const std::size_t end = scalarEnd(text, at);
  if (end == std::string_view::npos || text[at] == 't' || text[at] == 'f' || text[at] == 'n') return end;
  return numberFits(text.substr(at, end - at)) ? end : std::string_view::npos;
}

// One pass over `in` as JSON, checking it. With `compact` (which holds `in`), the white space
// between the tokens is dropped in place as the pass goes: each token is moved to `out`, never
// past where it was read, so what is still to be read is untouched.
bool scan(std::string_view in, std::string* compact) {
  // What may come next: a value, an object's key (or its end), a "," or the container's end.
  enum class Want { Value, KeyOrEnd, Key, ValueOrEnd, CommaOrEnd, Colon };
  std::vector<char> open;  // the containers around the current position
  Want want = Want::Value;
  bool done = false;  // the top-level value is complete
  std::size_t i = in.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  std::size_t out = 0;   // where the next token goes
  std::size_t kept = 0;  // just past the last token moved
  auto token = [&](std::size_t end) {
    if (compact != nullptr && out != i) std::memmove(compact->data() + out, compact->data() + i, end - i);
    out += end - i;
    i = kept = end;
  };
  // A text that is not JSON keeps every byte but the white space between the tokens before
  // the fault; the white space after the last of them stays too.
  auto refuse = [&] {
    if (compact != nullptr && out != kept) {
      std::memmove(compact->data() + out, compact->data() + kept, in.size() - kept);
      compact->resize(out + in.size() - kept);
    }
    return false;
  };
  while (true) {
    while (i < in.size() && isSpace(in[i])) ++i;
    if (i == in.size()) {
      if (!done) return refuse();
      if (compact != nullptr) compact->resize(out);
      return true;
    }
    if (done) return refuse();
    const char c = in[i];
    switch (want) {
      case Want::Colon:
        if (c != ':') return refuse();
        token(i + 1);
        want = Want::Value;
        continue;
      case Want::CommaOrEnd:
        if (c == ',') {
          token(i + 1);
          want = open.back() == '{' ? Want::Key : Want::Value;
          continue;
        }
        break;  // a closing bracket, below
      case Want::Key:
      case Want::KeyOrEnd:
        if (c == '"') {
          const std::size_t end = checkedStringEnd(in, i);
          if (end == std::string_view::npos) return refuse();
          token(end);
          want = Want::Colon;
          continue;
        }
        if (want == Want::Key) return refuse();
        break;
      case Want::Value:
      case Want::ValueOrEnd:
        if (c == '{' || c == '[') {
          open.push_back(c);
          token(i + 1);
          want = c == '{' ? Want::KeyOrEnd : Want::ValueOrEnd;
          continue;
        }
        if (c != ']' || want == Want::Value) {
          const std::size_t end = checkedScalarEnd(in, i);
          if (end == std::string_view::npos) return refuse();
          token(end);
          if (open.empty()) done = true;
          want = Want::CommaOrEnd;
          continue;
        }
        break;
    }
    // Only a closing bracket that matches the innermost container is left.
    if (open.empty() || c != (open.back() == '{' ? '}' : ']')) return refuse();
    open.pop_back();
    token(i + 1);
    if (open.empty()) done = true;
    want = Want::CommaOrEnd;
  }
}

}  // namespace

bool Valid(std::string_view text) { return scan(text, nullptr); }

bool CompactValid(std::string& text) { return scan(text, &text); }

void Compact(std::string& text) { CompactValid(text); }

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
