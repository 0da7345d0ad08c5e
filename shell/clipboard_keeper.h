// Keeps the clipboard alive when the program that owns it goes away. On X11 the clipboard is
// a promise of its owner, and it vanishes when the owner's window is destroyed or its program
// ends. The keeper follows what became of each content (captured as a clip, refused, or
// still being read) and, when its owner leaves with nobody after it, puts that clip back on
// the clipboard with all its formats, as a paste from the browser does, marked as the
// program's own write: it is not captured again and the clip stays where it is.
//
// Nothing is offered when the content was never captured (a profile's Never, a content
// marked secret, one that could not be read or was too large), when the owner that left was
// this program itself, or when the setting KeepClipboard is off: the clipboard stays empty.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "shell/settings.h"
#include "shell/shell_state.h"
#include "store/clip_item.h"
#include "store/clip_store.h"
#include "store/clipboard.h"

namespace corvanta {

class ShellPlatform;

class ClipboardKeeper {
public:
    ClipboardKeeper(ClipStore& store, Clipboard& clipboard, ShellState& state,
                    ShellPlatform& platform, const Settings& settings);
    ClipboardKeeper(const ClipboardKeeper&) = delete;
    ClipboardKeeper& operator=(const ClipboardKeeper&) = delete;

    // A program took the clipboard; ours: this program did (its paste, its own offer).
    void contentChanged(bool ours);
    // The clipboard's owner went away or gave it up with nobody after it. The clip of its
    // content goes back on the clipboard now, or when the capture of that content, still
    // under way, ends with one. True when the clip was put on the clipboard now.
    bool ownerLeft();

    // The newest item of each page's Active List before a capture pass.
    struct PassStart {
        std::array<const TClipItem*, kPageCount> tops{};
    };
    PassStart passStarting();
    // What the pass saw of the content: the secret mark and the text (up to its first zero
    // byte, nothing when the content offered none or it was not read).
    struct ContentFacts {
        bool secret = false;
        std::optional<std::string> text;
    };
    // A capture pass over the current content has ended. An automatic pass that stored no
    // item leaves the content without a clip, unless its text repeats the newest text clip
    // (the repeat test takes nothing then: that clip is the content's); a manual pass that
    // stored items makes them the content's clip.
    void passEnded(const PassStart& start, const ContentFacts& facts, bool manual);

    // The capture time of the clip that stands for the current content, if any.
    std::optional<double> contentClip() const;
    // Whether the current content's capture has not ended yet.
    bool capturePending() const { return content_ == Content::Pending; }

private:
    enum class Content { Unknown, Ours, Pending, Captured, NotCaptured };

    bool offer();
    bool clipExists(double time) const;
    std::optional<double> repeatedClip(const std::string& text);

    ClipStore& store_;
    Clipboard& clipboard_;
    ShellState& state_;
    ShellPlatform& platform_;
    const Settings& settings_;
    Content content_ = Content::Unknown;
    double clipTime_ = 0;
    // The owner left while the content's capture was under way.
    bool leftWhilePending_ = false;
};

}  // namespace corvanta
