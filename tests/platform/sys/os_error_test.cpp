#include "platform/sys/os_error.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>

#include "platform/sys/files.hpp"

#ifdef _WIN32
#include <winsock2.h>
#endif

namespace ovmcp::sys {
namespace {

#ifdef _WIN32

// Windows words its texts as sentences; after a "read <path>: " they must read like errno's.
TEST(OsError, WindowsTextsReadLikeErrnoTexts) {
  const unsigned long codes[] = {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_NO_DATA, WSAECONNREFUSED};
  for (const unsigned long code : codes) {
    const std::string text = WindowsError(code).message();
    ASSERT_FALSE(text.empty()) << code;
    EXPECT_FALSE(std::isupper(static_cast<unsigned char>(text[0]))) << text;
    EXPECT_NE(text.back(), '.') << text;
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
  }
  EXPECT_TRUE(WindowsError(ERROR_FILE_NOT_FOUND).Is(kNotExist));
  EXPECT_TRUE(WindowsError(ERROR_PATH_NOT_FOUND).Is(kNotExist));
  EXPECT_FALSE(WindowsError(ERROR_ACCESS_DENIED).Is(kNotExist));
  // Socket errors are Winsock codes, which strerror does not know.
  EXPECT_EQ(SocketErrorText(WSAECONNREFUSED), WindowsError(WSAECONNREFUSED).message());
}

#else

TEST(OsError, ErrnoTextsStartInLowerCase) {
  EXPECT_EQ(ErrnoError(ENOENT).message(), "no such file or directory");
  EXPECT_TRUE(ErrnoError(ENOENT).Is(kNotExist));
  EXPECT_FALSE(ErrnoError(EACCES).Is(kNotExist));
  EXPECT_EQ(SocketErrorText(ECONNREFUSED), "connection refused");
}

#endif

}  // namespace
}  // namespace ovmcp::sys
