#ifndef BRIXNEL_SCANNER_PLAIN_LINE_H_
#define BRIXNEL_SCANNER_PLAIN_LINE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brixnel {

// A plain data line: one a check has nothing to say about in its tokens,
// as most are. Every data line of a check is looked at so, which is most of
// a check's work on a large file.

// Returns true if the data line `text` has nothing to warn about in its
// tokens: a number of digits only, two names of at most 8 bytes of ASCII
// without control bytes, ';' or '#', and after them nothing or a remark,
// whose offset goes to *remark (npos: none). Lines it cannot vouch for get
// the full look. A byte at a time: the plain form of IsPlainDataLine().
bool IsPlainDataLineBytewise(std::string_view text, size_t* remark);

// IsPlainDataLineBytewise(), quicker for lines of fewer than 32 bytes.
// Reads 32 bytes from text.data() on; `head_delimiters` is the mask of the
// delimiters among them (bit i: byte i).
bool IsPlainDataLine(std::string_view text, uint32_t head_delimiters,
                     size_t* remark);

// Marks the lines of `bytes` that a check may pass over as it reads them,
// whatever their section: sets bit i % 64 of marks[i / 64] where a line
// that starts at bytes[i], after an LF, is a plain data line of three
// tokens, with no remark, a number from 1 to 65535 and two names that
// differ, and its text (up to the LF, without the CR of a CR LF and
// without trailing blanks) is seen so by a quick look: its raw bytes are
// fewer than 32. Clears every other bit of the (size + 63) / 64 words.
// Lines that end past `bytes` or start within its last 64 bytes are never
// marked. Reads only `bytes`.
void MarkPlainDataLines(const char* bytes, size_t size, uint64_t* marks);

}  // namespace brixnel

#endif  // BRIXNEL_SCANNER_PLAIN_LINE_H_
