// The context help of one form as it is kept in the program: a readable source file
// (help/forms/<form>.help) compiled at build time into a form help file (<form>.hdat) that the
// program carries as a resource.
//
// Source file: UTF-8 text in blocks, one block per control, in the order the lines of the list
// take:
//
//   # a comment line (any line that starts with "#")
//   [bCancel] 1002
//   Cancels the pasting operation,
//   which goes on the same line of the popup.
//
//   A second paragraph, after a line break.
//
//   [SizeLabel]
//   ->lSize
//
// A header is "[name]" at the start of a line, optionally followed by spaces and the help
// context number (decimal, 1 to 2147483647; none: 0). The lines after it up to the next
// header are the text: blank lines at its start and end are dropped; the lines of a paragraph
// are joined with one blank (the popup wraps the text itself), and blank lines between two
// paragraphs become one CR LF. A block without text lines gives a record whose text is absent (no
// popup: the click goes on to the control's parent). Every record has Reserved 0 and Flag 1.
// A name occurs once per file and holds no space, "[" or "]".
//
// Form help file (all integers little-endian):
//
//   4      "CVHF"
//   2      N: number of names (0 to 32767)
//   N x    2-byte length, then that many bytes of the name (UTF-8)
//   4      P: payload length
//   P      the HelpData payload of the list (help_data.h)
//
// and nothing after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "help/help_data.h"

namespace corvanta {

// Parses a source file; throws HelpDataError naming the line of the first fault.
TVLMHelpText ParseFormHelpSource(std::string_view source);

std::vector<std::uint8_t> WriteFormHelpFile(const TVLMHelpText& list);
// Throws HelpDataError for a file that is damaged in any way (wrong magic, a short read, a
// length beyond the data, bytes after the payload, a payload that does not match the names).
TVLMHelpText ReadFormHelpFile(const std::uint8_t* data, std::size_t size);

// The help context numbers that records of list use (nonzero, in order of first use).
std::vector<std::int32_t> HelpContextsUsed(const TVLMHelpText& list);

}  // namespace corvanta
