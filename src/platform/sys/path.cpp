/*
 * Path operations that work on the text alone, except Abs, which consults the working directory. A
 * leading volume (drive or UNC share) is split off first and the rest is cleaned into
 * separator-joined components. Join, Dir, Same and Within all pass through Clean. On Windows both
 * slash kinds separate components and comparisons ignore ASCII case.
 */
#include "platform/sys/path.hpp"

#include <vector>

#include "platform/sys/env.hpp"
#ifdef _WIN32
#include "platform/sys/os_error.hpp"
#include "platform/sys/wide.hpp"
#endif

namespace ovmcp::sys::path {
namespace {

bool isSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

// Length of the leading volume name: "C:" or "\\host\share" on Windows, nothing elsewhere.
std::size_t volumeLength(std::string_view p) {
#ifdef _WIN32
  if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z'))) return 2;
  // A UNC volume is two separators, a host and a share: for \\host\share\x this returns 12, the
  // length of \\host\share. A third character of '.' gives no volume.
  if (p.size() >= 5 && isSeparator(p[0]) && isSeparator(p[1]) && !isSeparator(p[2]) && p[2] != '.') {
    // \\host\share
    std::size_t n = 3;
    while (n < p.size() && !isSeparator(p[n])) ++n;
    if (n + 1 < p.size() && !isSeparator(p[n + 1])) {
      ++n;
      while (n < p.size() && !isSeparator(p[n])) ++n;
      return n;
    }
  }
  return 0;
#else
  (void)p;
  return 0;
#endif
}

// A cleaned path in the form names are compared in.
std::string comparable(std::string_view p);

}  // namespace

std::string Clean(std::string_view p) {
  const std::size_t vol = volumeLength(p);
  std::string volume(p.substr(0, vol));
#ifdef _WIN32
  for (auto& c : volume) c = isSeparator(c) ? kSeparator : c;
#endif
  const std::string_view rest = p.substr(vol);
  if (rest.empty()) {
    // "C:" stays a drive-relative path; a UNC share is its own root.
    if (vol > 2) return volume + kSeparator;
    return vol > 0 ? volume + "." : std::string(".");
  }
  const bool rooted = isSeparator(rest[0]);
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && isSeparator(rest[i])) ++i;
    const std::size_t start = i;
    while (i < rest.size() && !isSeparator(rest[i])) ++i;
    const std::string_view part = rest.substr(start, i - start);
    if (part.empty() || part == ".") continue;
    // A .. cancels the component before it. With none left it is kept on a relative path
    // (a/../../b becomes ../b) and dropped at a root (/../x becomes /x).
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(part);
      }
      continue;
    }
    parts.push_back(part);
  }
  std::string out = volume;
  if (rooted) out += kSeparator;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out += kSeparator;
    out += parts[k];
  }
  // When every component cancels out, a/.. becomes . and C:a\.. becomes C:.
  if (out.size() == volume.size()) out += '.';
  return out;
}

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string joined;
  bool any = false;
  for (const auto part : parts) {
    if (part.empty()) continue;
    if (any) joined += kSeparator;
    joined += part;
    any = true;
  }
  // Empty parts are skipped, so Join({"", "x"}) is x and not a rooted path; when all parts are
  // empty the result is the empty string, not ".".
  return any ? Clean(joined) : std::string();
}

std::string Dir(std::string_view p) {
  const std::size_t vol = volumeLength(p);
  std::size_t i = p.size();
  while (i > vol && !isSeparator(p[i - 1])) --i;
  std::string dir = Clean(p.substr(vol, i - vol));
  // For a UNC path with nothing after the share, the share alone is returned instead of
  // \\host\share.; a/b/c gives a/b, and a bare name gives ".".
  if (dir == "." && vol > 2) return std::string(p.substr(0, vol));
  return std::string(p.substr(0, vol)) + dir;
}

std::string Base(std::string_view p) {
  if (p.empty()) return ".";
  while (p.size() > 1 && isSeparator(p.back())) p.remove_suffix(1);
  p.remove_prefix(volumeLength(p));
  std::size_t i = p.size();
  while (i > 0 && !isSeparator(p[i - 1])) --i;
  p.remove_prefix(i);
  if (p.empty()) return std::string(1, kSeparator);
  return std::string(p);
}

bool IsAbs(std::string_view p) {
#ifdef _WIN32
  const std::size_t vol = volumeLength(p);
  if (vol == 0) return false;
  if (vol > 2) return true;  // UNC
  // C:\x is absolute, but C:x and \x are not, since they depend on a drive's current directory.
  return p.size() > vol && isSeparator(p[vol]);
#else
  return !p.empty() && p[0] == '/';
#endif
}

namespace {

std::string comparable(std::string_view p) {
  std::string c = Clean(p);
#ifdef _WIN32
  for (auto& ch : c) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
#endif
  return c;
}

}  // namespace

bool Same(std::string_view a, std::string_view b) { return comparable(a) == comparable(b); }

bool Within(std::string_view p, std::string_view dir) {
  std::string d = comparable(dir);
  // Clean never returns an empty string, so back() is valid. The added separator keeps C:\ab from
  // counting as inside C:\a, and the length test means a folder is not inside itself.
  if (d.back() != kSeparator) d += kSeparator;
  const std::string c = comparable(p);
  return c.size() > d.size() && c.starts_with(d);
}

Result<std::string> Abs(std::string_view p) {
#ifdef _WIN32
  // Drive-relative forms ("C:x", "\\x") need the per-drive directories that only Windows knows.
  const std::wstring w = Widen(p.empty() ? std::string_view(".") : p);
  const DWORD n = GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
  if (n == 0) return Fail(WindowsError(GetLastError()));
  std::wstring full(n, L'\0');
  const DWORD got = GetFullPathNameW(w.c_str(), n, full.data(), nullptr);
  // The first call gives the size including the terminator and the second the length without it;
  // got >= n means the needed size grew between the two calls.
  if (got == 0 || got >= n) return Fail(WindowsError(GetLastError()));
  full.resize(got);
  return Clean(Narrow(full));
#else
  if (IsAbs(p)) return Clean(p);
  auto wd = Getwd();
  if (!wd) return Fail(wd.error());
  return Join({*wd, p});
#endif
}

}  // namespace ovmcp::sys::path
