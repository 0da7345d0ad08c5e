#include "shell/clipboard_keeper.h"

#include <exception>
#include <string_view>

#include "shell/activation.h"
#include "shell/flag_scope.h"
#include "store/paste_all.h"
#include "store/text_clip_item.h"

namespace corvanta {

ClipboardKeeper::ClipboardKeeper(ClipStore& store, Clipboard& clipboard, ShellState& state,
                                 ShellPlatform& platform, const Settings& settings)
    : store_(store),
      clipboard_(clipboard),
      state_(state),
      platform_(platform),
      settings_(settings) {}

void ClipboardKeeper::contentChanged(bool ours) {
    content_ = ours ? Content::Ours : Content::Pending;
    leftWhilePending_ = false;
}

bool ClipboardKeeper::ownerLeft() {
    if (!settings_.KeepClipboard)
        return false;
    switch (content_) {
        case Content::Pending:
            leftWhilePending_ = true;
            return false;
        case Content::Captured:
            return offer();
        case Content::Unknown:
        case Content::Ours:
        case Content::NotCaptured:
            return false;
    }
    return false;
}

ClipboardKeeper::PassStart ClipboardKeeper::passStarting() {
    PassStart start;
    for (int p = 0; p < kPageCount; ++p) {
        TClipStringList& list = store_.activeList(p);
        start.tops[static_cast<std::size_t>(p)] = list.size() > 0 ? &list.item(0) : nullptr;
    }
    return start;
}

void ClipboardKeeper::passEnded(const PassStart& start, const ContentFacts& facts, bool manual) {
    if (content_ == Content::Ours || content_ == Content::Unknown)
        return;
    std::optional<double> stored;
    if (!facts.secret) {
        for (int p = 0; p < kPageCount && !stored; ++p) {
            TClipStringList& list = store_.activeList(p);
            // A new item goes to the top of its Active List; one the trim removed at once
            // (a limit of 0) leaves no clip to offer.
            if (list.size() > 0 && &list.item(0) != start.tops[static_cast<std::size_t>(p)])
                stored = list.item(0).CaptureTime;
        }
    }
    if (stored) {
        content_ = Content::Captured;
        clipTime_ = *stored;
    } else if (manual) {
        // A manual capture that took nothing leaves the content as the automatic one left it.
        return;
    } else if (content_ == Content::Pending) {
        std::optional<double> repeated;
        if (!facts.secret && facts.text)
            repeated = repeatedClip(*facts.text);
        if (repeated) {
            content_ = Content::Captured;
            clipTime_ = *repeated;
        } else {
            content_ = Content::NotCaptured;
        }
    }
    if (leftWhilePending_) {
        leftWhilePending_ = false;
        if (content_ == Content::Captured && settings_.KeepClipboard)
            offer();
    }
}

std::optional<double> ClipboardKeeper::contentClip() const {
    if (content_ != Content::Captured || !clipExists(clipTime_))
        return std::nullopt;
    return clipTime_;
}

std::optional<double> ClipboardKeeper::repeatedClip(const std::string& text) {
    TClipStringList& texts = store_.activeList(TextPage);
    if (texts.size() == 0)
        return std::nullopt;
    auto* newest = dynamic_cast<TTextClipItem*>(&texts.item(0));
    if (!newest)
        return std::nullopt;
    try {
        const FetchedText t = newest->GetText();
        if (std::string_view(t.c_str()) == text)
            return newest->CaptureTime;
    } catch (const std::exception&) {
        // The newest text cannot be read: it is no clip to offer.
    }
    return std::nullopt;
}

bool ClipboardKeeper::clipExists(double time) const {
    for (int p = 0; p < kPageCount; ++p) {
        const CategoryTree& tree = store_.page(p);
        for (int n = 1; n <= tree.count(); ++n) {
            const TClipStringList& list = tree.node(n).list;
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (list.item(i).CaptureTime == time)
                    return true;
            }
        }
    }
    return false;
}

bool ClipboardKeeper::offer() {
    // The user may have deleted the clip since: then there is nothing to keep.
    if (!clipExists(clipTime_))
        return false;
    try {
        OwnClipboardWrites own(state_, platform_);
        FlagScope asCopied(state_.KeepingContent);
        ClipboardSession session(clipboard_);
        pasteAllFormats(store_, clipTime_, clipboard_);
    } catch (const std::exception&) {
        // An item whose file is gone or unreadable: what could be put stays offered.
        return false;
    }
    content_ = Content::Ours;
    return true;
}

}  // namespace corvanta
