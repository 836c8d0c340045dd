#pragma once
// Which of sixteen bytes the string writer cannot copy as they are: one bit for each byte at p
// that is escaped or starts or continues a character beyond ASCII, the first byte in the lowest
// bit. The writer uses the SSE2 form where the machine has it and the byte-at-a-time form
// elsewhere; both are compiled where SSE2 is, so that a test can hold them to the same marks.
// For src/platform/json and its tests only.
namespace ovmcp::json {

unsigned SpecialMask16Scalar(const char* p);
#if defined(__SSE2__)
unsigned SpecialMask16SSE2(const char* p);
#endif

}  // namespace ovmcp::json
