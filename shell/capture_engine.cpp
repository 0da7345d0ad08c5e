#include "shell/capture_engine.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/flag_scope.h"
#include "store/format_names.h"
#include "store/general_clip_item.h"
#include "store/picture_clip_item.h"
#include "store/utf8.h"

namespace corvanta {

CaptureEngine::CaptureEngine(StoreEnv& env, ClipStore& store, TAppList& profiles, ShellState& state,
                             const Settings& settings, Clipboard& clipboard, Desktop& desktop,
                             CaptureViews& views, std::function<void()> processPendingEvents)
    : env_(env),
      store_(store),
      profiles_(profiles),
      state_(state),
      settings_(settings),
      reading_(clipboard),
      clipboard_(reading_),
      desktop_(desktop),
      views_(views),
      processPendingEvents_(std::move(processPendingEvents)) {}

void CaptureEngine::clipboardChanged(bool ownChange) {
    if (state_.StartupPending || ownChange || state_.CaptureSuppressed) {
        // The content the fetch under way was for has been replaced by one that is not
        // captured.
        if (reader_ && fetchPending()) {
            reader_->abandon();
            fetching_ = false;
            fetched_.reset();
        }
        return;
    }
    if (reader_) {
        requestFetch(false);
        return;
    }
    // A notice that arrives while an earlier one waits for the save is left to that one: it
    // reads the clipboard as it is once the save has finished.
    if (waitingForSave_)
        return;
    if (state_.SavingStore && processPendingEvents_) {
        FlagScope waiting(waitingForSave_);
        while (state_.SavingStore)
            processPendingEvents_();
    }
    CaptureClipboard(false);
}

void CaptureEngine::manualCapture() {
    if (reader_) {
        requestFetch(true);
        return;
    }
    CaptureClipboard(true);
}

void CaptureEngine::useReader(ClipboardReader* reader) {
    if (reader_ && fetchPending())
        reader_->abandon();
    reader_ = reader;
    fetching_ = false;
    fetched_.reset();
}

void CaptureEngine::requestFetch(bool manual) {
    fetch_ = Fetch{++lastFetchId_, manual, std::nullopt};
    // The source is the program active at the change, also when the content arrives later;
    // a manual capture keeps the source of the last automatic one.
    if (!manual)
        fetch_.source = desktop_.activeWindow();
    const std::string program =
        manual ? state_.SourceProgram
               : (fetch_.source ? std::string(utf8Prefix(fetch_.source->program, kMaxSourceBytes))
                                : std::string());
    FetchPlan plan = planFetch(profiles_.FindProfile(program), manual, kRepeatTestLimit);
    plan.id = fetch_.id;
    // A long text is written to the data folder as it arrives, for its item to take over.
    plan.spill = SpillPlace{&env_.files, env_.dataDir};
    fetching_ = true;
    fetched_.reset();
    reader_->fetch(plan);
}

void CaptureEngine::captureFetched(ClipboardSnapshot snapshot,
                                   const std::function<void(const ClipboardSnapshot&)>& passed) {
    if (!fetching_ || snapshot.id != fetch_.id)
        return;
    fetching_ = false;
    fetched_ = std::move(snapshot);
    // A snapshot that arrives while an earlier one waits for the save takes its place.
    if (waitingForSave_)
        return;
    if (state_.SavingStore && processPendingEvents_) {
        FlagScope waiting(waitingForSave_);
        while (state_.SavingStore && fetched_)
            processPendingEvents_();
    }
    // A change that is not captured may have come in meanwhile.
    if (!fetched_)
        return;
    ClipboardSnapshot shown = std::move(*fetched_);
    const Fetch fetch = fetch_;
    fetched_.reset();
    // The pass's items take the snapshot's bytes over instead of copying them.
    reading_.showOwned(&shown);
    passFetch_ = &fetch;
    struct Unshow {
        CaptureEngine& e;
        ~Unshow() {
            e.reading_.show(nullptr);
            e.passFetch_ = nullptr;
        }
    } unshow{*this};
    CaptureClipboard(fetch.manual);
    if (passed)
        passed(shown);
}

void CaptureEngine::CaptureClipboard(bool manual) {
    Pass pass;
    try {
        ClipboardSession session(clipboard_);
        runPass(pass, manual);
    } catch (const std::exception&) {
        // The clipboard could not be read to the end (its owner went away, say); the items
        // captured before stay and their pages are refreshed.
    }
    refreshViews(pass);
    reportPass(pass);
}

void CaptureEngine::runPass(Pass& pass, bool manual) {
    if (clipboard_.offersSecret())
        return;
    if (!manual && IsRepeatedText())
        return;
    pass.time = env_.clock.now();
    if (!manual)
        RecordSource();
    const TAppProfile* profile = profiles_.FindProfile(state_.SourceProgram);
    if (!profile)
        return;
    const std::vector<FormatEntry> formats = enumerateFormats(clipboard_);
    bool stop = false;
    for (const FormatEntry& f : formats) {
        if (profile->WantsFormat(f.name, f.number, manual, stop, clipboard_)) {
            if (f.name == "Metafile") {
                if (!pass.metafile)
                    CapturePicture(pass, PictureKind::Metafile);
                pass.metafile = true;
            } else if (f.name == "Bitmap") {
                if (!pass.bitmap)
                    CapturePicture(pass, PictureKind::Bitmap);
                pass.bitmap = true;
            } else if (f.name == "Text") {
                if (!pass.text)
                    CaptureText(pass);
                pass.text = true;
            } else {
                CaptureGeneral(pass, f.number, f.name);
                pass.general = true;
            }
        }
        if (stop)
            break;
    }
}

bool CaptureEngine::IsRepeatedText() {
    ClipboardSession session(clipboard_);
    const std::vector<std::uint32_t> offered = clipboard_.formats();
    if (std::find(offered.begin(), offered.end(), kFormatText) == offered.end())
        return false;
    TClipStringList& texts = store_.activeList(TextPage);
    if (texts.empty())
        return false;
    // A text too long for the test is not read (nor copied) here.
    const ReadResult read = clipboard_.readUpTo(kFormatText, kRepeatTestLimit - 1);
    if (read.status != ReadStatus::Data)
        return false;
    const Bytes* block = &read.data;
    const std::string_view raw(reinterpret_cast<const char*>(block->data()), block->size());
    const std::size_t end = raw.find('\0');
    if (end == std::string_view::npos)
        return false;  // not a zero-terminated string within its block
    auto* newest = dynamic_cast<TTextClipItem*>(&texts.item(0));
    if (!newest)
        return false;
    try {
        const FetchedText text = newest->GetText();
        return raw.substr(0, end) == std::string_view(text.c_str());
    } catch (const std::exception&) {
        // The newest text cannot be read (its file is gone): the content is captured.
        return false;
    }
}

void CaptureEngine::RecordSource() {
    const std::optional<WindowInfo> w = passFetch_ ? passFetch_->source : desktop_.activeWindow();
    if (!w) {
        state_.SourceCaption.clear();
        state_.SourceProgram.clear();
        return;
    }
    state_.SourceCaption = std::string(utf8Prefix(w->caption, kMaxSourceBytes));
    state_.SourceProgram = std::string(utf8Prefix(w->program, kMaxSourceBytes));
}

void CaptureEngine::CaptureText(Pass& pass) {
    std::unique_ptr<TTextClipItem> item;
    try {
        item =
            TTextClipItem::CreateFromClipboard(env_, clipboard_, state_.SourceCaption,
                                               state_.SourceProgram, pass.time, pass.formatIndex);
    } catch (const FileError& e) {
        noteProblem(pass, e);
        env_.takeWriteProblem();
        return;
    } catch (const std::exception&) {
        env_.takeWriteProblem();
        return;
    }
    ++pass.formatIndex;
    // A text whose file could not be written is kept in memory: stored, but reported.
    if (std::optional<FileError> kept = env_.takeWriteProblem())
        noteProblem(pass, *kept);
    else
        noteStored(pass, *item);
    if (state_.MultiCaptureOn) {
        forgetMergedItemIfGone();
        if (mergedItem_) {
            try {
                mergedItem_->Append(*item, state_.MultiCaptureOn);
                item->Discard();
                state_.IndexChanged = true;
                if (journal_)
                    journal_->itemChanged(TextPage, 1, *mergedItem_);
                return;
            } catch (const std::exception&) {
                // The merged text cannot be read or written: the new text is kept as an item
                // of its own and takes over as the merged item.
                mergedItem_ = nullptr;
            }
        }
        mergedItem_ = item.get();
    }
    insertNew(TextPage, "Text", std::move(item), settings_.TextListLimit);
}

void CaptureEngine::CapturePicture(Pass& pass, PictureKind kind) {
    std::unique_ptr<TPictureClipItem> item;
    try {
        item = TPictureClipItem::CreateFromClipboard(env_, clipboard_, state_.SourceCaption,
                                                     state_.SourceProgram, pass.time,
                                                     pass.formatIndex, kind);
    } catch (const FileError& e) {
        noteProblem(pass, e);
        return;
    } catch (const std::exception&) {
        return;
    }
    ++pass.formatIndex;
    noteStored(pass, *item);
    if (kind == PictureKind::Bitmap) {
        insertNew(BitmapsPage, "BitMap", std::move(item), settings_.BitmapListLimit);
    } else {
        insertNew(MetafilesPage, "MetaFile", std::move(item), settings_.MetafileListLimit);
    }
}

void CaptureEngine::CaptureGeneral(Pass& pass, std::uint32_t number, const std::string& name) {
    std::unique_ptr<TGeneralClipItem> item;
    try {
        item = TGeneralClipItem::CreateFromClipboard(env_, clipboard_, number, name,
                                                     state_.SourceCaption, state_.SourceProgram,
                                                     pass.time, pass.formatIndex);
    } catch (const FileError& e) {
        noteProblem(pass, e);
        return;
    } catch (const std::exception&) {
        return;
    }
    ++pass.formatIndex;
    noteStored(pass, *item);
    insertNew(OthersPage, "General", std::move(item), settings_.OtherListLimit);
}

void CaptureEngine::insertNew(int page, const char* label, std::unique_ptr<TClipItem> item,
                              int limit) {
    const TClipItem& inserted = *item;
    store_.activeList(page).insert(0, label, std::move(item));
    state_.IndexChanged = true;
    if (journal_)
        journal_->itemInserted(page, 1, 0, inserted);
    TrimActiveList(page, limit);
}

void CaptureEngine::TrimActiveList(int page, int limit) {
    if (state_.Holds.active()) {
        // A dialog may hold one of the surplus items: they stay until it closes.
        heldTrims_.at(static_cast<std::size_t>(page)) = limit;
        return;
    }
    removeSurplus(page, limit);
}

void CaptureEngine::trimHeldLists() {
    Pass trimmed;
    for (int page = 0; page < kPageCount; ++page) {
        std::optional<int>& limit = heldTrims_.at(static_cast<std::size_t>(page));
        if (!limit)
            continue;
        const int keep = *limit;
        limit.reset();
        const std::size_t before = store_.activeList(page).size();
        removeSurplus(page, keep);
        if (store_.activeList(page).size() == before)
            continue;
        state_.IndexChanged = true;
        trimmed.text = trimmed.text || page == TextPage;
        trimmed.bitmap = trimmed.bitmap || page == BitmapsPage;
        trimmed.metafile = trimmed.metafile || page == MetafilesPage;
        trimmed.general = trimmed.general || page == OthersPage;
    }
    refreshViews(trimmed);
}

void CaptureEngine::removeSurplus(int page, int limit) {
    std::vector<std::int32_t> numbers;
    std::vector<std::unique_ptr<TClipItem>> surplus =
        store_.activeList(page).takeSurplus(limit, &numbers);
    // The removals are on record before any of the items' files goes: a crash in between
    // leaves a file no entry names, never an entry without its file.
    if (journal_ && !surplus.empty())
        journal_->itemsRemoved(page, 1, numbers);
    for (const std::unique_ptr<TClipItem>& item : surplus)
        item->Discard();
    // Out of the list and without their files, no one refers to them any more: a long list's
    // worth of items is freed off this thread.
    disposer_.dispose(std::move(surplus));
    forgetMergedItemIfGone();
}

void CaptureEngine::forgetMergedItemIfGone() {
    // With a Text limit of 0 the trim discards the merged item at once; the next text then
    // starts a new one.
    if (mergedItem_ && store_.activeList(TextPage).indexOf(mergedItem_) < 0)
        mergedItem_ = nullptr;
}

void CaptureEngine::refreshViews(const Pass& pass) {
    if (pass.metafile)
        views_.repaintMetafileGrid();
    if (pass.bitmap)
        views_.repaintBitmapGrid();
    if (pass.text)
        views_.fillTextList();
    if (pass.general)
        views_.rebuildFormatCombo();
}

void CaptureEngine::noteStored(Pass& pass, const TClipItem& item) {
    bool inFile = false;
    switch (item.kind()) {
        case ItemKind::Text:
            inFile = static_cast<const TTextClipItem&>(item).FileName.has_value();
            break;
        case ItemKind::Picture:
            // A picture that could not be taken from the clipboard gets no file.
            inFile = item.Size > 0;
            break;
        case ItemKind::General:
            inFile = static_cast<const TGeneralClipItem&>(item).FileName.has_value();
            break;
    }
    pass.fileWritten = pass.fileWritten || inFile;
}

void CaptureEngine::noteProblem(Pass& pass, const FileError& error) {
    if (!pass.problem)
        pass.problem = error;
}

void CaptureEngine::reportPass(const Pass& pass) {
    if (!pass.problem) {
        if (episode_ && pass.fileWritten) {
            episode_ = false;
            views_.showCaptureStatus(std::string());
        }
        return;
    }
    // One line per failed capture, one box per episode: a box per clip would bury the user
    // while the disk stays full.
    views_.showCaptureStatus(pass.problem->what());
    if (episode_)
        return;
    episode_ = true;
    if (boxOpen_ || !postBox_)
        return;
    boxOpen_ = true;
    postBox_(describe(*pass.problem));
}

void CaptureEngine::startMultiCapture() {
    state_.MultiCaptureOn = true;
    mergedItem_ = nullptr;
}

void CaptureEngine::endMultiCapture() {
    state_.MultiCaptureOn = false;
    mergedItem_ = nullptr;
}

}  // namespace corvanta
