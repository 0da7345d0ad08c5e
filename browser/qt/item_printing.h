// Printing a text or picture item on a QPrinter: the text line by line from the top left
// corner of the printable area, wrapped at its width and flowing over as many pages as it
// needs; a picture at the physical size it has on the screen, scaled down (keeping its
// aspect) when that is larger than the printable area.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string_view>

#include "browser/print_command.h"
#include "store/clip_item.h"
#include "store/picture_io.h"

class QPrinter;

namespace corvanta {

inline constexpr const char* kTextPrintTitle = "Corvanta Text Item";
inline constexpr const char* kGraphicPrintTitle = "Corvanta Graphic Item";

// The lines of a text as they are printed: separated by CR LF, a lone CR or a lone LF; a
// line break at the very end starts no further line. The text ends at its first zero byte.
QStringList printLines(std::string_view text);

// Prints the item on the printer as it is set up (no dialog). Throws FileError when a
// text's or picture's file cannot be read; a picture that does not decode counts as
// unreadable.
PrintOutcome printItem(TClipItem& item, QPrinter& printer, PictureIo& pictures);

}  // namespace corvanta
