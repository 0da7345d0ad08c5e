// The Clipboard port on the X11 CLIPBOARD selection, over a connection of its own.
//
// Reading converts the selection into a property of a hidden window (INCR transfers and
// large properties included) and waits up to two seconds for the owner; an owner that does
// not answer, refuses or goes away gives no data. The owner's answers (its target list and
// each format read) are kept while the content stays the same (the same owner, no change
// notice since), so that the several reads of one capture ask the owner once.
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

    int connectionFd() const;
    bool hasQueuedEvents() const;
    void processPendingEvents();

    // Called from processPendingEvents() for every change of the clipboard's owner.
    // ownChange is true when the change is one that commit() made while suppressed.
    std::function<void(bool ownChange)> onChange;
    void setSuppressed(bool suppressed);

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
