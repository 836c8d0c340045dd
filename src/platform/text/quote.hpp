#pragma once
#include <string>
#include <string_view>

namespace ovmcp {

// The text inside double quotes with Go's strconv.Quote escapes: \" \\ \a \b \f \n \r \t \v,
// \xNN for other control bytes and invalid UTF-8, \uNNNN / \UNNNNNNNN for non-printable
// characters; printable characters (ASCII and beyond) stay as they are. Lower-case hex.
std::string Quote(std::string_view s);

// The text as it may safely reach a terminal: unchanged but for control characters other than
// tab and line feed (C0, DEL and C1, which can move the cursor, recolour or retitle the
// terminal), and stray bytes 0x80-0x9F (C1 controls to an 8-bit terminal), written with the
// escapes of Quote(): "\r", "\x1b", "\u009b", "\x9b". Other bytes that are not UTF-8 stay.
std::string Visible(std::string_view s);

// Visible, with tab and line feed escaped too ("\t", "\n"): a text that someone else wrote,
// printed where it must stay within its one line, so that it cannot forge the lines after it.
std::string VisibleLine(std::string_view s);

}  // namespace ovmcp
