#pragma once
// The console behind standard input: reading a line without echo (for secrets), and reading
// standard input without a buffer in front of it.
#include <functional>
#include <string>

#include "platform/text/error.hpp"

namespace ovmcp::sys {

// Reads one line from the console attached to standard input with echo switched off, and
// restores the console afterwards, also when Ctrl-C, SIGTERM, SIGHUP or SIGTSTP ends or stops
// the process in the middle (their handlers are replaced while reading and then put back). Fails when standard input is
// not a console, or at end of input before any byte.
Result<std::string> ReadSecretLine();

// The line rules of ReadSecretLine over any byte source: the line ends at Enter ("\n", or
// "\r" on Windows, where the other of the two is dropped) or at end of input once a byte was
// read; a backspace removes the last character. `next` returns a byte, -1 at end of input, or an
// error.
Result<std::string> ReadPasswordLine(const std::function<Result<int>()>& next);

// Makes the C library read standard input without a buffer, so that reading std::cin byte by
// byte takes nothing from the file descriptor beyond the bytes asked for. Call it before
// anything reads standard input.
void UnbufferStdin();

}  // namespace ovmcp::sys
