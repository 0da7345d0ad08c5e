#include "shell/activation.h"

#include <exception>
#include <initializer_list>
#include <optional>
#include <utility>

#include "shell/program.h"
#include "store/file_system.h"
#include "store/paste_all.h"
#include "store/text_expansion.h"

namespace corvanta {

OwnClipboardWrites::OwnClipboardWrites(ShellState& state, ShellPlatform& platform)
    : state_(state), platform_(platform) {
    state_.CaptureSuppressed = true;
    platform_.markOwnClipboardWrites(true);
}

OwnClipboardWrites::~OwnClipboardWrites() {
    platform_.markOwnClipboardWrites(false);
    state_.CaptureSuppressed = false;
}

bool pastesAllFormats(PasteSender sender) {
    return sender == PasteSender::bbPasteAllToApp || sender == PasteSender::mPasteAllToApp;
}

TClipItem* findByShortcut(const ClipStore& store, std::uint16_t letter) {
    if (letter == 0)
        return nullptr;
    for (int p : {OthersPage, MetafilesPage, BitmapsPage, TextPage}) {
        const CategoryTree& tree = store.page(p);
        for (int n = 1; n <= tree.count(); ++n) {
            if (TClipItem* item = tree.node(n).list.FindByShortcut(letter))
                return item;
        }
    }
    return nullptr;
}

std::uint32_t Activation::foreignActiveWindow() {
    std::optional<WindowInfo> active = p_.desktop.activeWindow();
    if (!active || active->id == 0 || p_.views.isProgramWindow(active->id))
        return 0;
    return active->id;
}

void Activation::ShowMainWindow() {
    // The window the user works in gets the paste. Calling the window up again while it (or
    // one of its dialogs) is active keeps the one from before.
    if (std::uint32_t before = foreignActiveWindow())
        target_ = before;

    WindowRect r = p_.ui.mainWindowRect();
    if (r.left < 0) {
        WindowRect c = centredOnScreen(r, p_.ui.screenSize());
        p_.ui.moveMainWindow(c.left, c.top);
    }
    p_.ui.showMainWindow();
    if (p_.ui.multiWindowVisible())
        p_.ui.hideMultiWindow();
    p_.views.focusItemView();
    p_.views.UpdateCommands();
    p_.ui.activateMainWindow();
}

void Activation::bbHideClick() {
    p_.ui.hideMainWindow();
}

bool Activation::FormKeyDown(int virtualKey) {
    if (virtualKey != kVkEscape)
        return false;
    p_.ui.hideMainWindow();
    return true;
}

namespace {

// One step of a loss of activation; whatever goes wrong in it stays in it.
template <typename F>
void onItsOwn(F&& step) {
    try {
        step();
    } catch (...) {
    }
}

}  // namespace

void Activation::HideOnDeactivate() {
    using W = SecondaryWindow;
    onItsOwn([&] { p_.ui.hideMainWindow(); });
    const std::initializer_list<W> steps[] = {
        {W::fNickname, W::fNewCat, W::fPlugIn, W::fQuickView, W::fPrefer, W::fInfo},
        {W::FindDialog},
        {W::fTemplate, W::fTEntry},
        {W::ZoomFindDialog, W::ZoomReplaceDialog, W::fZoomText},
        {W::fProfile},
    };
    for (const auto& step : steps) {
        onItsOwn([&] {
            for (W w : step)
                p_.views.closeSecondaryWindow(w);
        });
    }
}

void Activation::PasteSelected(PasteSender sender) {
    if (p_.views.templateEntryVisible())
        return;
    TClipItem* item = p_.views.SelectedItem();
    if (!item)
        return;
    try {
        OwnClipboardWrites own(p_.state, p_.platform);
        // One open for all formats: the clipboard is emptied once, before the first.
        ClipboardSession session(p_.clipboard);
        if (pastesAllFormats(sender))
            pasteAllFormats(p_.store, item->CaptureTime, p_.clipboard);
        else
            item->PutOnClipboard(p_.clipboard);
    } catch (const FileError& e) {
        // The item's file is gone or unreadable: the window stays up with the box, and
        // nothing is typed into the other program.
        p_.messages.show(describe(e), MessageType::Error, MessageButtons::Ok);
        return;
    } catch (const PasteCancelled&) {
        // The user cancelled the values of the text's fields: nothing is typed.
        return;
    }
    p_.ui.hideMainWindow();
    p_.ui.post(UM_PASTEKEYS);
}

void Activation::PasteByShortcut(std::uint32_t letter) {
    if (letter == kVkUp || letter == kVkDown)
        return;
    if (p_.views.templateEntryVisible())
        return;
    if (letter > 0xFFFF)
        return;
    TClipItem* item = findByShortcut(p_.store, static_cast<std::uint16_t>(letter));
    if (!item)
        return;
    // Pressed in another program the paste goes there; pressed while the main window is
    // active it goes where the window was called up from.
    if (std::uint32_t active = foreignActiveWindow())
        target_ = active;
    try {
        OwnClipboardWrites own(p_.state, p_.platform);
        p_.ui.hideMainWindow();
        item->PutOnClipboard(p_.clipboard);
    } catch (const FileError& e) {
        p_.messages.show(describe(e), MessageType::Error, MessageButtons::Ok);
        return;
    } catch (const PasteCancelled&) {
        return;
    }
    p_.ui.post(UM_PASTEKEYS);
}

void Activation::SendPasteKeys() {
    // Without a window manager nothing gives the focus back when the main window hides.
    p_.keys.restoreFocus(target_);
    const WindowClass kind = p_.desktop.windowClass(target_);
    const Keystroke keystroke = pasteKeys_.keystrokeFor(kind.instance, kind.className);
    // xterm's Shift+Insert pastes the primary selection, other terminals' the clipboard.
    if (pastesPrimary(keystroke))
        p_.keys.offerClipboardAsPrimary();
    if (!p_.keys.sendPasteKeys(keystroke) && keystroke != ctrlV())
        p_.keys.sendPasteKeys(ctrlV());
    if (p_.processPendingEvents)
        p_.processPendingEvents();
}

}  // namespace corvanta
