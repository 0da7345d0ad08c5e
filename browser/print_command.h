// The print and printer set-up commands over the printer as a port: the set-up dialog when
// there is nowhere to print yet, the refusal of a text that is too big, and the file error
// of an item that cannot be read. Both dialogs are modal loops that hold the item: captures
// made meanwhile leave it in place.
#pragma once

#include <cstdint>

#include "shell/message_port.h"
#include "shell/shell_state.h"
#include "store/clip_item.h"

namespace corvanta {

inline constexpr std::int32_t kMaxPrintableTextSize = 32760;
inline constexpr const char* kTooBigToPrintText =
    "Too big to print - paste into another application if you want to print this item.";

enum class PrintOutcome {
    Printed,
    TooBig,         // a text of more than 32760 bytes: nothing printed
    NotPrintable,   // a general item: nothing printed
    PrinterFailed,  // the printer could not begin the document
};

class ItemPrinter {
public:
    virtual ~ItemPrinter() = default;
    // There is somewhere to print without asking: a printer of the system, a file, or the
    // printer chosen in the set-up dialog.
    virtual bool ready() = 0;
    // The printer set-up dialog, shown modally; true when the user chose a printer.
    virtual bool runSetupDialog() = 0;
    // Prints the item as the printer is set up. Throws FileError when the item's file
    // cannot be read.
    virtual PrintOutcome print(TClipItem& item) = 0;
};

// mPrinterSetup.
void PrinterSetupCommand(ItemPrinter& printer, ItemHolds& holds);

// bbPrint and mPrint for the selected item (none, or a general item: nothing happens).
// Without a printer to print on, the set-up dialog comes first, and its Cancel prints
// nothing. The item cannot be freed while either dialog or a box is open.
void PrintCommand(TClipItem* selected, ItemPrinter& printer, MessagePort& messages,
                  ItemHolds& holds);

}  // namespace corvanta
