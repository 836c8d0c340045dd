/*
 * Gathers the comments of a parsed tree by scanning every run of extra text the tree keeps,
 * visiting them in the same order Serialize writes them.
 */
#include "platform/jsonc/jsonc.hpp"

namespace ovmcp::jsonc {
namespace {

// Extra text holds only white space and comments, so a "/" always starts a comment.
void scan(std::string_view extra, std::vector<std::string>& out) {
  // Each comment is copied whole and the search resumes at its end, so a "/" inside a comment
  // never starts another; an unclosed comment runs to the end of the run.
  for (std::size_t i = extra.find('/'); i != std::string_view::npos; i = extra.find('/', i)) {
    std::size_t end;
    if (extra.substr(i).starts_with("/*")) {
      end = extra.find("*/", i + 2);
      end = end == std::string_view::npos ? extra.size() : end + 2;
    } else {
      end = extra.find('\n', i);
      end = end == std::string_view::npos ? extra.size() : end + 1;
    }
    out.emplace_back(extra.substr(i, end - i));
    i = end;
  }
}

void collect(const Value& v, std::vector<std::string>& out) {
  scan(v.before, out);
  for (const Member& m : v.members) {
    scan(m.name.before, out);
    scan(m.name.after, out);
    collect(m.value, out);
  }
  for (const Value& e : v.elements) collect(e, out);
  scan(v.closing, out);
  scan(v.after, out);
}

}  // namespace

std::vector<std::string> Comments(const Value& v) {
  std::vector<std::string> out;
  collect(v, out);
  return out;
}

}  // namespace ovmcp::jsonc
