/*
 * Converts between UTF-8 and UTF-16 with two calls each. The first call passes no buffer and
 * returns the length needed, and the second fills a string of exactly that size.
 */
#pragma once
// UTF-8 <-> UTF-16 for the Windows API. For src/platform only.
#ifdef _WIN32
#include <windows.h>

#include <string>
#include <string_view>

namespace ovmcp::sys {

inline std::wstring Widen(std::string_view s) {
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

inline std::string Narrow(std::wstring_view w) {
  if (w.empty()) return {};
  // Both default-character arguments are null, as a UTF-8 target requires.
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

}  // namespace ovmcp::sys
#endif
