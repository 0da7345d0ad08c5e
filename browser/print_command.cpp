/*
 * Runs the printer port's dialogs and its print call under an ItemHold, and turns a text that is
 * too big or an unreadable file into a message box.
 */
#include "browser/print_command.h"

#include "store/file_system.h"

namespace corvanta {

void PrinterSetupCommand(ItemPrinter& printer, ItemHolds& holds) {
    ItemHold hold(holds);
    printer.runSetupDialog();
}

void PrintCommand(TClipItem* selected, ItemPrinter& printer, MessagePort& messages,
                  ItemHolds& holds) {
    if (!selected || selected->kind() == ItemKind::General)
        return;
    ItemHold hold(holds);
    // The dialog runs only when ready() is false; once a printer is chosen there, printing follows
    // at once without asking ready() again.
    if (!printer.ready() && !printer.runSetupDialog())
        return;
    try {
        if (printer.print(*selected) == PrintOutcome::TooBig)
            messages.show(kTooBigToPrintText, MessageType::Information, MessageButtons::Ok);
    } catch (const FileError& error) {
        messages.show(describe(error), MessageType::Error, MessageButtons::Ok);
    }
}

}  // namespace corvanta
