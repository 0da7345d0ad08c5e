// The capture engine: turns each clipboard change into clip items at the top of the pages'
// Active Lists, as the source program's profile asks, with the repeat test, the manual
// capture and multi-capture mode.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/capture_views.h"
#include "shell/clipboard_reader.h"
#include "shell/desktop.h"
#include "shell/settings.h"
#include "shell/shell_state.h"
#include "store/app_profile.h"
#include "store/clip_store.h"
#include "store/clipboard.h"
#include "store/clipboard_snapshot.h"
#include "store/file_system.h"
#include "store/item_disposer.h"
#include "store/journal.h"
#include "store/picture_io.h"
#include "store/store_env.h"
#include "store/text_clip_item.h"

namespace corvanta {

// Longest caption and program name kept as the source of a capture, in bytes.
inline constexpr std::size_t kMaxSourceBytes = 254;
// Clipboard texts of this many bytes or more are never treated as a repeat.
inline constexpr std::size_t kRepeatTestLimit = 32760;

class CaptureEngine {
public:
    // processPendingEvents handles the program's queued events once; it is called while
    // a save of the index runs, so that the save can finish before the capture.
    CaptureEngine(StoreEnv& env, ClipStore& store, TAppList& profiles, ShellState& state,
                  const Settings& settings, Clipboard& clipboard, Desktop& desktop,
                  CaptureViews& views, std::function<void()> processPendingEvents);
    CaptureEngine(const CaptureEngine&) = delete;
    CaptureEngine& operator=(const CaptureEngine&) = delete;

    // The clipboard changed. ownChange: the change is one of the program's own writes made
    // while CaptureSuppressed was set. Errors of the pass are not thrown. With a reader, the
    // source is recorded now and the content fetched; the pass runs in captureFetched.
    void clipboardChanged(bool ownChange);
    // The manual-capture command: takes Auto and Manual formats whatever their size, with
    // the source of the last automatic capture.
    void manualCapture();

    // Reads of the clipboard go through the reader from now on (nullptr: the pass reads the
    // clipboard itself). A change that is not captured, and every newer request, abandons
    // the fetch before it: changes that come in while one is fetched merge into one capture
    // of the newest content.
    void useReader(ClipboardReader* reader);
    // The snapshot of the newest fetch: the capture pass runs over it, with the source
    // recorded at its change. A snapshot of an older or abandoned fetch is dropped. When the
    // pass has run, passed is shown the snapshot it ran over, less the bytes its items took.
    void captureFetched(ClipboardSnapshot snapshot,
                        const std::function<void(const ClipboardSnapshot&)>& passed = nullptr);
    // A fetch is under way or its snapshot waits for a save to finish.
    bool fetchPending() const { return fetching_ || fetched_.has_value(); }

    // One capture pass. An item that cannot be created is skipped; a clipboard that cannot
    // be read ends the pass, keeping what was captured. Refreshes the views of the kinds
    // attempted.
    void CaptureClipboard(bool manual);
    // Whether the clipboard text equals the text of the newest Text Active List item.
    bool IsRepeatedText();
    // SourceCaption and SourceProgram from the active window (both empty without one).
    void RecordSource();
    // Discards items from the end of the page's Active List until at most limit remain.
    // While a dialog or popup holds an item (ShellState::Holds) the surplus stays in place
    // and is trimmed by trimHeldLists.
    void TrimActiveList(int page, int limit);
    // The trims that waited for the holds to end; refreshes the views of the pages trimmed.
    void trimHeldLists();

    // Every insertion, trim and merge is told to the journal from now on (none: not told).
    void setJournal(StoreJournal* journal) { journal_ = journal; }

    // A capture whose item could not be stored shows the reason in the status line, and the
    // first of an episode (failures until an item file is written again) posts one error
    // box through postBox; problemBoxClosed tells that the box has gone. No further box is
    // posted while one is open.
    void reportProblemsWith(std::function<void(const std::string& text)> postBox) {
        postBox_ = std::move(postBox);
    }
    void problemBoxClosed() { boxOpen_ = false; }
    // A capture could not store an item since the last item file that was written.
    bool inProblemEpisode() const { return episode_; }

    void startMultiCapture();
    void endMultiCapture();
    // The text item that further text captures are appended to; none until the first text
    // capture of the mode.
    TTextClipItem* mergedItem() const { return mergedItem_; }

private:
    // What one pass keeps between its captures.
    struct Pass {
        double time = 0;
        std::uint16_t formatIndex = 0;
        bool text = false, bitmap = false, metafile = false, general = false;
        // The first item of the pass that could not be stored, and whether an item file was
        // written.
        std::optional<FileError> problem;
        bool fileWritten = false;
    };

    // The pass proper, with the clipboard open.
    void runPass(Pass& pass, bool manual);
    void CaptureText(Pass& pass);
    void CapturePicture(Pass& pass, PictureKind kind);
    void CaptureGeneral(Pass& pass, std::uint32_t number, const std::string& name);
    // Inserts a new item at the top of the page's Active List and trims the list.
    void insertNew(int page, const char* label, std::unique_ptr<TClipItem> item, int limit);
    // Removes the surplus of the page's Active List (the one place that discards trimmed
    // items, at once or after the holds).
    void removeSurplus(int page, int limit);
    // Forgets the merged item once it is no longer in the Text Active List.
    void forgetMergedItemIfGone();
    void refreshViews(const Pass& pass);
    // The item's data went to a file, or it could not be stored: noted for the report.
    void noteStored(Pass& pass, const TClipItem& item);
    static void noteProblem(Pass& pass, const FileError& error);
    // After the pass, with the clipboard closed: the status line and the episode's box.
    void reportPass(const Pass& pass);

    // Asks the reader for the current content.
    void requestFetch(bool manual);

    StoreEnv& env_;
    ClipStore& store_;
    TAppList& profiles_;
    ShellState& state_;
    const Settings& settings_;
    // The pass reads a fetched snapshot while one is shown, else the live clipboard.
    SnapshotClipboard reading_;
    Clipboard& clipboard_;
    Desktop& desktop_;
    CaptureViews& views_;
    std::function<void()> processPendingEvents_;

    StoreJournal* journal_ = nullptr;
    TTextClipItem* mergedItem_ = nullptr;
    // Frees the items a trim took out.
    ItemDisposer disposer_;
    bool waitingForSave_ = false;

    // The fetch asked for last, and the snapshot that waits for a save to end.
    struct Fetch {
        std::uint64_t id = 0;
        bool manual = false;
        std::optional<WindowInfo> source;  // the active window at the change
    };
    ClipboardReader* reader_ = nullptr;
    std::uint64_t lastFetchId_ = 0;
    bool fetching_ = false;
    Fetch fetch_;
    std::optional<ClipboardSnapshot> fetched_;
    // Set during a pass over a snapshot of an automatic capture: the source to record.
    const Fetch* passFetch_ = nullptr;
    // Limit of each page's trim that waits for the holds to end.
    std::array<std::optional<int>, kPageCount> heldTrims_{};
    std::function<void(const std::string&)> postBox_;
    bool episode_ = false;
    bool boxOpen_ = false;
};

}  // namespace corvanta
