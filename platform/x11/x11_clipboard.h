// The Clipboard port on the X11 CLIPBOARD selection, over a connection of its own.
//
// Reading converts the selection into a property of a hidden window (INCR transfers and
// large properties included) and waits up to two seconds for each answer of the owner; an
// owner that does not answer, refuses or goes away gives no data. The program reads for its
// captures on a connection and thread of their own (X11ClipboardReader), where the reads of
// one capture share one deadline. The owner's answers (its target list and
// each format read, up to 64 KB) are kept while the content stays the same (the same owner,
// no change notice since), so that the several reads of one capture ask the owner once; a
// larger answer is handed to its reader without a copy (an INCR transfer lands in one buffer
// sized from the announced length, within the read's cap), and a second read asks again. An
// owner never has more than one request of this connection unanswered: after an abandoned
// wait the next request to that owner first waits for the late answer (or the reply timeout).
//
// Setting collects the formats between the outermost open and close and then takes the
// selection, offering the formats under their X11 targets until another program takes it.
//
// Everything happens on the caller's thread: the program's event loop watches
// connectionFd() and calls processPendingEvents(), which serves other programs' requests and
// reports clipboard changes through onChange. A blocking read may pull events into the
// queue while it waits, so the loop also calls processPendingEvents() before it sleeps when
// hasQueuedEvents() is true.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/clipboard.h"

namespace corvanta {

class X11Clipboard : public Clipboard {
public:
    // Connects to the named display (nullptr: $DISPLAY). Throws std::runtime_error when
    // there is no display or it lacks the XFixes extension.
    explicit X11Clipboard(const char* displayName = nullptr);
    ~X11Clipboard() override;
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    // Format numbers of the current owner's targets, each once, in the owner's order.
    std::vector<std::uint32_t> formats() override;
    // Text (number 1) comes as UTF-8 followed by one zero byte; other formats as the owner
    // gives them.
    std::optional<Bytes> data(std::uint32_t format) override;
    // Stops a transfer as soon as it passes maxBytes: a single property whose size passes
    // it is not read, an INCR transfer whose announced size passes it is not started, and
    // one whose parts pass it is not asked for more. Text is held against maxBytes also
    // after its conversion to UTF-8 with one zero byte.
    ReadResult readUpTo(std::uint32_t format, std::size_t maxBytes) override;
    // The target name of a number registered in this run (0xC000 up); nothing for other
    // numbers, whose names come from the store's own table.
    std::optional<std::string> registeredName(std::uint32_t format) override;
    // Targets that map to no standard number are numbered from 0xC000 in the order they are
    // first seen or registered.
    std::uint32_t registerFormat(const std::string& name) override;

    // True when the owner marks the content as a password: the target
    // x-kde-passwordManagerHint holding "secret".
    bool offersSecret() override;

    // True while this program's offer is the clipboard.
    bool ownsClipboard() const;
    // Takes the PRIMARY selection with what this program now offers as the clipboard, and
    // serves it from a copy until another program takes PRIMARY (a later clipboard offer
    // leaves it as it is). PRIMARY is never read or watched: its changes are no captures.
    // False when the program's offer is not the clipboard or PRIMARY could not be taken.
    bool offerAsPrimary();
    bool ownsPrimary() const;

    // Bounds the reads that follow, those of one capture: no wait goes past the deadline, a
    // wait ends at once when abandonFd (an eventfd or pipe, or -1) becomes readable, after
    // which no request is sent, and an owner that let one request time out is not asked
    // again while its content stays. unboundReads() lifts the bounds.
    void boundReads(std::chrono::steady_clock::time_point deadline, int abandonFd);
    void unboundReads();

    int connectionFd() const;
    bool hasQueuedEvents() const;
    // Handles the queued events, up to a batch of them; hasQueuedEvents() tells whether
    // more are waiting.
    void processPendingEvents();

    // Called from processPendingEvents() for every change of the clipboard's owner.
    // ownChange is true when the change is one that commit() made while suppressed.
    std::function<void(bool ownChange)> onChange;
    void setSuppressed(bool suppressed);

    // One notice of the clipboard's owner, as onNotice tells it (before onChange).
    struct Notice {
        // NewOwner: a program took the clipboard. OwnerGone: its owner's window was
        // destroyed, the owner's connection closed, or the owner gave it up with no new owner.
        enum class Kind { NewOwner, OwnerGone } kind = Kind::NewOwner;
        bool own = false;   // a change that commit() made while suppressed
        bool ours = false;  // this program's own window owns the clipboard now
    };
    std::function<void(const Notice&)> onNotice;

    // The freedesktop clipboard manager: owns the selection CLIPBOARD_MANAGER (announced to
    // the root window as the ICCCM's manager selections are), and answers its SAVE_TARGETS
    // requests: the targets named in the request's property, or all the owner offers,
    // are read (within one deadline), offered by this program under the same targets as
    // its own write (not reported as a change to capture) and the request is answered;
    // refused (property None) when nothing could be read or the content is marked secret.
    // False when another program is the clipboard manager already; it is left alone.
    bool becomeClipboardManager();
    bool isClipboardManager() const;
    // Gives up CLIPBOARD_MANAGER (the program stops keeping the clipboard).
    void stopBeingClipboardManager();
    // How long the reads of one SAVE_TARGETS request may take in all.
    static constexpr std::chrono::milliseconds kSaveDeadline{2000};

    // While this program owns the clipboard and another program is the clipboard manager:
    // asks it to save the clipboard (SAVE_TARGETS) and serves its reads until it answers or
    // the wait ends. True when the manager took the clipboard over.
    bool handOverToClipboardManager(std::chrono::milliseconds wait);

protected:
    void emptyClipboard() override;
    // Text (its trailing zeros dropped) is offered as UTF8_STRING, text/plain;charset=utf-8,
    // text/plain, TEXT and, in Latin-1, STRING; a bitmap as image/png (image/bmp, image/jpeg
    // or image/gif when its bytes say so); 3, 6, 12, 14 and 15 under their main target; a
    // registered number under its name. Numbers without an X11 target are left out.
    void addFormat(std::uint32_t format, Bytes data) override;
    // Offers the data under the target name as it is (image/bmp next to a PNG bitmap, the
    // metafile targets, ...).
    void addRepresentation(std::uint32_t format, const std::string& target, Bytes data) override;
    void commit() override;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace corvanta
