/*
 * Checks that OpenPipe, outside Windows, gives two descriptors with close-on-exec set, so programs
 * started later do not inherit them, and that a byte written to fds[1] comes out of fds[0].
 */
#ifndef _WIN32
#include "platform/sys/pipe.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace ovmcp::sys {
namespace {

TEST(OpenPipe, GivesTwoCloseOnExecEndsThatCarryBytes) {
  int fds[2] = {-1, -1};
  ASSERT_TRUE(OpenPipe(fds));
  for (const int fd : fds) EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "fd " << fd;
  ASSERT_EQ(::write(fds[1], "x", 1), 1);
  char got = 0;
  EXPECT_EQ(::read(fds[0], &got, 1), 1);
  EXPECT_EQ(got, 'x');
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace ovmcp::sys
#endif
