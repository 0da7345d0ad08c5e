#include "platform/x11/x11_clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "platform/x11/x11_error_trap.h"
#include "platform/x11/x11_properties.h"
#include "platform/x11/x11_targets.h"

namespace corvanta {

using x11::ErrorTrap;
using x11::isValidUtf8;
using x11::latin1ToUtf8;

namespace {

using SteadyClock = std::chrono::steady_clock;

// How long an owner may take to answer a request or to send the next part of a transfer.
constexpr auto kReplyTimeout = std::chrono::seconds(2);
// A transfer that grows beyond this is dropped rather than exhausting memory.
constexpr std::size_t kMaxTransfer = std::size_t{256} << 20;
// A property is first read with this many 32-bit units (an INCR part of an owner whose
// requests hold at most 256 KB, or any common property, fits); the rest of a larger one in
// one more read.
constexpr long kReadChunkUnits = 1L << 18;
constexpr unsigned long kMaxReadUnits = kMaxTransfer / 4;
// Room an INCR buffer may keep beyond its size (and an eighth of the size) when the owner
// sent less than it announced.
constexpr std::size_t kReserveSlack = std::size_t{64} << 10;
// Answers larger than this are not kept for a second read of the same content.
constexpr std::size_t kMaxCachedAnswer = std::size_t{64} << 10;
constexpr const char* kSecretHintTarget = "x-kde-passwordManagerHint";
// A target list longer than this (16384 targets; owners offer a few dozen) is not taken: each
// unknown target costs a round trip for its name, and each one a format to number.
constexpr std::size_t kMaxTargetsBytes = std::size_t{64} << 10;
// Events handled by one processPendingEvents call at most.
constexpr int kEventBatch = 256;

struct Fetched {
    Atom type = None;
    int format = 8;
    Bytes data;  // items of format 16 and 32 packed as 2 and 4 bytes in host order
    std::shared_ptr<SpillFile> spill;  // the data in a file as well: see fetch()
};

enum class Fetch { Ok, Refused, Failed, TooLarge };
enum class Wait { Found, Timeout, OwnerChanged, Abandoned };
enum class Read { Ok, Failed, TooLarge };

bool readable(int fd) {
    if (fd < 0)
        return false;
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

// The bytes with their trailing zeros cut off, in place.
Bytes withoutTrailingZeros(Bytes b) {
    const auto last = std::find_if(b.rbegin(), b.rend(), [](std::uint8_t c) { return c != 0; });
    b.resize(static_cast<std::size_t>(b.rend() - last));
    return b;
}

std::vector<std::uint32_t> units32(const Fetched& f) {
    std::vector<std::uint32_t> out;
    if (f.format != 32)
        return out;
    out.resize(f.data.size() / 4);
    std::memcpy(out.data(), f.data.data(), out.size() * 4);
    return out;
}

}  // namespace

struct X11Clipboard::Impl {
    Display* dpy = nullptr;
    Window win = None;
    int fixesEvent = 0;
    std::size_t maxChunk = 0;

    Atom aClipboard = None, aTargets = None, aTimestamp = None, aMultiple = None, aIncr = None,
         aAtomPair = None, aUtf8 = None, aText = None, aCompoundText = None, aTextPlain = None,
         aTextPlainUtf8 = None, aStamp = None, aManager = None, aSaveTargets = None,
         aManagerMessage = None, aNull = None;
    // Targets that are no data but ask the owner to do something (or tell about the data):
    // never saved for a SAVE_TARGETS request.
    std::vector<Atom> sideEffectTargets;
    // Conversions go to one of these properties; after a request timed out the next one is
    // used, so that a late answer cannot be taken for the answer to a later request.
    std::array<Atom, 4> readProps{};
    unsigned propIndex = 0;

    std::unordered_map<Atom, std::string> atomNames;
    std::unordered_map<std::string, Atom> atomsByName;

    std::vector<std::string> registered;  // number 0xC000 + i names registered[i]
    std::map<std::string, std::uint32_t> registeredNumbers;

    struct Offer {
        Atom target;
        Atom type;
        std::shared_ptr<const Bytes> data;
        int format = 8;  // items of 16 and 32 bits packed as 2 and 4 bytes in host order
    };
    std::vector<Offer> pending;  // collected since the clipboard was emptied
    std::vector<Offer> offered;  // what the selection offers while owning
    bool owning = false;
    Time ownTime = CurrentTime;
    // A copy of the offer on PRIMARY (for the terminals that paste that one), kept apart so
    // that a later clipboard offer leaves it as it was taken.
    std::vector<Offer> primaryOffered;
    bool owningPrimary = false;
    Time primaryTime = CurrentTime;
    // The clipboard manager's selection.
    bool managing = false;
    Time managerTime = CurrentTime;

    bool suppressed = false;
    struct Commit {
        Time time;
        bool suppressed;
    };
    std::deque<Commit> commits;  // ownership changes made here whose notice is due

    struct Transfer {
        Window requestor;
        Atom property;
        Atom type;
        std::shared_ptr<const Bytes> data;
        std::size_t offset;
    };
    std::vector<Transfer> transfers;  // INCR transfers being served

    // One content of the clipboard as this connection knows it: its owner, and the count and
    // selection time of the change notices received so far (handled or still queued). Every
    // change of the content comes with a notice, so while the owner and the notices stay the
    // same, so does the content.
    struct ContentKey {
        Window owner = None;
        unsigned long notices = 0;
        Time stamp = CurrentTime;
        bool operator==(const ContentKey&) const = default;
    };
    unsigned long noticesHandled = 0;
    Time handledStamp = CurrentTime;  // selection time of the last notice handled

    // The owner's answers for the content of `key`, by target: a capture reads the target
    // list and the same format several times. Only answers are kept (a refusal, a failure or
    // a timeout asks again next time), only for one content at a time, and only answers of
    // up to kMaxCachedAnswer bytes: a larger one is handed to its reader whole, without a
    // copy (the capture reader reads each format of a content once).
    struct ReadCache {
        ContentKey key;
        std::unordered_map<Atom, std::shared_ptr<Fetched>> answers;
    } cache;

    // Bounds of the reads of one capture (see boundReads), and the content whose owner let a
    // request time out: it is not asked again.
    std::optional<SteadyClock::time_point> readDeadline;
    int abandonFd = -1;
    std::optional<ContentKey> silentContent;

    bool readsEnded() const {
        return (readDeadline && SteadyClock::now() >= *readDeadline) || readable(abandonFd);
    }

    // ---- atoms

    Atom intern(const std::string& name) {
        auto it = atomsByName.find(name);
        if (it != atomsByName.end())
            return it->second;
        Atom a = XInternAtom(dpy, name.c_str(), False);
        atomsByName.emplace(name, a);
        atomNames.emplace(a, name);
        return a;
    }

    std::string nameOf(Atom a) {
        auto it = atomNames.find(a);
        if (it != atomNames.end())
            return it->second;
        std::string name;
        if (char* n = XGetAtomName(dpy, a)) {
            name = n;
            XFree(n);
        }
        atomNames.emplace(a, name);
        if (!name.empty())
            atomsByName.emplace(name, a);
        return name;
    }

    // ---- waiting for events

    struct WaitContext {
        Impl* self;
        const std::function<bool(const XEvent&)>* match;
        Window owner;
        bool watchOwner;
        bool ownerChanged;
    };

    static Bool waitPredicate(Display*, XEvent* ev, XPointer arg) {
        auto* c = reinterpret_cast<WaitContext*>(arg);
        if (c->watchOwner && ev->type == c->self->fixesEvent + XFixesSelectionNotify) {
            const auto* n = reinterpret_cast<const XFixesSelectionNotifyEvent*>(ev);
            if (n->selection == c->self->aClipboard && n->owner != c->owner)
                c->ownerChanged = true;
        }
        return (*c->match)(*ev) ? True : False;
    }

    // Takes the first queued or arriving event that `match` accepts, leaving every other
    // event queued for processPendingEvents. With watchOwner, a notice that the clipboard
    // changed hands away from `owner` (the owner vanished or was replaced) ends the wait.
    // Within bounded reads the wait also ends at the capture's deadline, and at once when
    // the reads are abandoned.
    Wait waitFor(XEvent& out, const std::function<bool(const XEvent&)>& match, Window owner,
                 bool watchOwner, std::optional<SteadyClock::time_point> until = std::nullopt) {
        auto deadline = until ? *until : SteadyClock::now() + kReplyTimeout;
        if (readDeadline && *readDeadline < deadline)
            deadline = *readDeadline;
        WaitContext c{this, &match, owner, watchOwner, false};
        for (;;) {
            if (XCheckIfEvent(dpy, &out, waitPredicate, reinterpret_cast<XPointer>(&c)))
                return Wait::Found;
            if (c.ownerChanged)
                return Wait::OwnerChanged;
            if (readable(abandonFd))
                return Wait::Abandoned;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - SteadyClock::now());
            if (left.count() <= 0)
                return Wait::Timeout;
            pollfd p[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {abandonFd, POLLIN, 0}};
            poll(p, abandonFd >= 0 ? 2 : 1, static_cast<int>(left.count()) + 1);
        }
    }

    void dropPropertyNotices(Window w, Atom prop) {
        XEvent ev;
        struct Key {
            Window w;
            Atom prop;
        } key{w, prop};
        auto pred = [](Display*, XEvent* e, XPointer arg) -> Bool {
            const auto* k = reinterpret_cast<const Key*>(arg);
            return e->type == PropertyNotify && e->xproperty.window == k->w &&
                   e->xproperty.atom == k->prop;
        };
        while (XCheckIfEvent(dpy, &ev, pred, reinterpret_cast<XPointer>(&key))) {
        }
    }

    // ---- reading

    bool readProperty(Window w, Atom prop, Fetched& out, bool deleteAfter) {
        return readPropertyUpTo(w, prop, out, deleteAfter, kMaxTransfer) == Read::Ok;
    }

    // Reads a whole property; TooLarge (nothing more read) once its size passes cap.
    Read readPropertyUpTo(Window w, Atom prop, Fetched& out, bool deleteAfter, std::size_t cap) {
        out = Fetched{};
        const Read r = appendProperty(w, prop, out, cap);
        if (deleteAfter)
            XDeleteProperty(dpy, w, prop);
        return r;
    }

    // Appends a whole property's items to `into` (whose type and format are taken from the
    // property when it has none yet); TooLarge (nothing more read) once the bytes of `into`
    // would pass cap. The first read asks for kReadChunkUnits, which holds an INCR part or a
    // common property whole; the server tells how much is left, the buffer grows once to
    // the whole size (and one byte more, the terminator a text gets) and one more read
    // takes the rest. Each item is copied once, from Xlib's reply into the buffer. With
    // deleteOnRead the server deletes the property as its last bytes are read: the owner of
    // an INCR transfer learns at once that the next part is wanted, and prepares it while
    // this part is copied.
    Read appendProperty(Window w, Atom prop, Fetched& into, std::size_t cap,
                        bool deleteOnRead = false) {
        const std::size_t limit = std::min(cap, kMaxTransfer);
        long offset = 0;
        long units = kReadChunkUnits;
        for (bool first = true;; first = false) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* p = nullptr;
            const int status =
                XGetWindowProperty(dpy, w, prop, offset, units, deleteOnRead ? True : False,
                                   AnyPropertyType, &type, &format, &count, &after, &p);
            if (status != Success || type == None) {
                if (p)
                    XFree(p);
                return Read::Failed;
            }
            if (first && into.type == None) {
                into.type = type;
                into.format = format;
            }
            const std::size_t itemBytes = format == 16 ? 2 : format == 32 ? 4 : 1;
            const std::size_t bytes = format == 8 || format == 16 || format == 32
                                          ? static_cast<std::size_t>(count) * itemBytes
                                          : 0;
            // The server tells how much is left: a property beyond the cap is not read on.
            if (bytes > limit || into.data.size() > limit - bytes ||
                after > limit - into.data.size() - bytes) {
                if (p)
                    XFree(p);
                return Read::TooLarge;
            }
            // An INCR transfer that sends more than it announced grows the buffer by
            // doubling (never past the cap), not part by part.
            const std::size_t whole = into.data.size() + bytes + after;
            if (whole + 1 > into.data.capacity())
                into.data.reserve(
                    std::max(whole + 1, std::min(into.data.capacity() * 2, limit + 1)));
            if (format == 8) {
                into.data.insert(into.data.end(), p, p + count);
            } else if (format == 16) {
                // Xlib hands 16-bit items as shorts.
                const auto* items = reinterpret_cast<const short*>(p);
                for (unsigned long i = 0; i < count; ++i) {
                    const auto v = static_cast<std::uint16_t>(items[i]);
                    const auto* b = reinterpret_cast<const std::uint8_t*>(&v);
                    into.data.insert(into.data.end(), b, b + 2);
                }
            } else if (format == 32) {
                // Xlib hands 32-bit items as longs, whatever the size of long.
                const auto* items = reinterpret_cast<const long*>(p);
                for (unsigned long i = 0; i < count; ++i) {
                    const auto v = static_cast<std::uint32_t>(items[i]);
                    const auto* b = reinterpret_cast<const std::uint8_t*>(&v);
                    into.data.insert(into.data.end(), b, b + 4);
                }
            }
            if (p)
                XFree(p);
            if (after == 0)
                return Read::Ok;
            if (bytes == 0 || bytes % 4 != 0)
                return Read::Failed;  // no progress: the property changed under us
            offset += static_cast<long>(bytes / 4);
            units = static_cast<long>(std::min<unsigned long>((after + 3) / 4, kMaxReadUnits));
        }
    }

    const Offer* findOffer(Atom target) const { return findOffer(target, offered); }
    static const Offer* findOffer(Atom target, const std::vector<Offer>& offers) {
        for (const auto& o : offers)
            if (o.target == target)
                return &o;
        return nullptr;
    }

    std::vector<Atom> offeredTargets() const { return offeredTargets(offered); }
    std::vector<Atom> offeredTargets(const std::vector<Offer>& offers) const {
        std::vector<Atom> t{aTargets, aTimestamp, aMultiple};
        for (const auto& o : offers)
            t.push_back(o.target);
        return t;
    }

    // The content now on the clipboard, owned by `owner`. The caller has just had a reply from
    // the server, so every notice the server sent before it is in the queue: the scan counts
    // them (oldest first, none taken out) on top of those already handled.
    ContentKey contentOf(Window owner) {
        struct Scan {
            const Impl* self;
            unsigned long queued;
            Time stamp;
        } scan{this, 0, handledStamp};
        auto count = [](Display*, XEvent* e, XPointer arg) -> Bool {
            auto* s = reinterpret_cast<Scan*>(arg);
            if (e->type == s->self->fixesEvent + XFixesSelectionNotify) {
                const auto* n = reinterpret_cast<const XFixesSelectionNotifyEvent*>(e);
                if (n->selection == s->self->aClipboard) {
                    ++s->queued;
                    s->stamp = n->selection_timestamp;
                }
            }
            return False;
        };
        XEvent ev;
        XCheckIfEvent(dpy, &ev, count, reinterpret_cast<XPointer>(&scan));
        return ContentKey{owner, noticesHandled + scan.queued, scan.stamp};
    }

    void dropCache() {
        cache.answers.clear();
        cache.key = ContentKey{};
    }

    // Converts the clipboard to one target: from this program's own offer when it owns the
    // clipboard, else from what the owner answered before for the same content, else from
    // the owner.
    //
    // A change between two reads of one capture: each read first asks the server who owns
    // the clipboard, and that reply comes after every notice of a change the server made
    // before, so the read sees a new owner or a new notice (of the same owner too) and asks
    // the owner again. A change made after that reply races with the read as it would
    // without the cache: the read may give the older content, but the change's notice is
    // handled after the capture, drops the cache, and the capture it starts reads the new
    // content.
    //
    // A transfer that passes cap bytes is stopped (TooLarge). Within bounded reads an owner
    // that let one request time out is not asked again while its content stays, and no
    // request is sent once the reads have ended. With spillTo, an answer that comes in parts
    // is also written to a spill file as the parts arrive (out->spill holds exactly
    // out->data then); such an answer is not kept for a later read.
    Fetch fetch(Atom target, std::shared_ptr<Fetched>& out, std::size_t cap = kMaxTransfer,
                const SpillPlace* spillTo = nullptr) {
        const Window owner = XGetSelectionOwner(dpy, aClipboard);
        if (owning && owner == win) {
            auto own = std::make_shared<Fetched>();
            if (target == aTargets) {
                *own = Fetched{XA_ATOM, 32, {}, nullptr};
                for (Atom a : offeredTargets()) {
                    const auto v = static_cast<std::uint32_t>(a);
                    const auto* b = reinterpret_cast<const std::uint8_t*>(&v);
                    own->data.insert(own->data.end(), b, b + 4);
                }
            } else {
                const Offer* o = findOffer(target);
                if (!o)
                    return Fetch::Refused;
                *own = Fetched{o->type, 8, *o->data, nullptr};
            }
            out = std::move(own);
            return Fetch::Ok;
        }
        if (owner == None) {
            dropCache();
            return Fetch::Failed;
        }
        const ContentKey key = contentOf(owner);
        if (!(cache.key == key)) {
            dropCache();
            cache.key = key;
        }
        if (auto it = cache.answers.find(target); it != cache.answers.end()) {
            out = it->second;
            return out->data.size() > cap ? Fetch::TooLarge : Fetch::Ok;
        }
        if (silentContent && *silentContent == key)
            return Fetch::Failed;
        if (readsEnded())
            return Fetch::Failed;
        auto fetched = std::make_shared<Fetched>();
        const Fetch r = fetchFromOwner(owner, target, *fetched, cap, spillTo);
        if (r == Fetch::Failed && timedOut) {
            timedOut = false;
            silentContent = key;
        }
        if (r != Fetch::Ok)
            return r;
        // A notice that came in during the transfer may be of the content just read or of
        // the one after it: the answer is used once and not kept.
        if (fetched->data.size() <= kMaxCachedAnswer && !fetched->spill &&
            contentOf(owner) == cache.key)
            cache.answers[target] = fetched;
        out = std::move(fetched);
        return Fetch::Ok;
    }

    // Set when the last fetchFromOwner ended because the owner did not answer in time.
    bool timedOut = false;

    // A request whose wait ended before its answer came (a newer change abandoned it, the
    // owner changed, or the capture's deadline passed): its owner may still answer it. No
    // new request goes to that owner until the answer is in or the reply timeout has passed
    // since it was sent, so that an owner never holds a backlog of requests nobody waits
    // for, and a late answer cannot be taken for the answer to a later request.
    struct Unanswered {
        Window owner;
        Atom target;
        Atom prop;
        SteadyClock::time_point sentAt;
        bool answers(const XSelectionEvent& e, Window requestor) const {
            return e.requestor == requestor && e.target == target &&
                   (e.property == prop || e.property == None);
        }
    };
    std::optional<Unanswered> unanswered;

    void leaveUnanswered(Window owner, Atom target, Atom prop, SteadyClock::time_point sentAt) {
        unanswered = Unanswered{owner, target, prop, sentAt};
        // The late answer goes to this property: the next request uses another one.
        propIndex = (propIndex + 1) % readProps.size();
    }

    // Waits for the answer to the unanswered request of `owner`, if there is one; false when
    // the reads ended or the owner changed first.
    bool settleUnanswered(Window owner) {
        if (!unanswered)
            return true;
        const auto expiry = unanswered->sentAt + kReplyTimeout;
        if (SteadyClock::now() >= expiry || unanswered->owner != owner) {
            // Another owner's late answer goes to a property the next request does not use.
            if (SteadyClock::now() >= expiry)
                unanswered.reset();
            return true;
        }
        const Unanswered u = *unanswered;
        auto late = [&](const XEvent& e) {
            return e.type == SelectionNotify && e.xselection.selection == aClipboard &&
                   u.answers(e.xselection, win);
        };
        XEvent ev;
        const Wait w = waitFor(ev, late, owner, true, expiry);
        if (w == Wait::Found || (w == Wait::Timeout && SteadyClock::now() >= expiry)) {
            // The answer's property is left as it is: deleting an INCR announcement would ask
            // the owner for a transfer nobody reads. Its next use deletes it first.
            unanswered.reset();
            return true;
        }
        return false;
    }

    Fetch fetchFromOwner(Window owner, Atom target, Fetched& out, std::size_t cap,
                         const SpillPlace* spillTo) {
        timedOut = false;
        if (!settleUnanswered(owner))
            return Fetch::Failed;
        const Atom prop = readProps[propIndex];
        XDeleteProperty(dpy, win, prop);
        XConvertSelection(dpy, aClipboard, target, prop, win, CurrentTime);
        XFlush(dpy);
        const auto sentAt = SteadyClock::now();

        XEvent ev;
        auto answered = [&](const XEvent& e) {
            return e.type == SelectionNotify && e.xselection.requestor == win &&
                   e.xselection.selection == aClipboard && e.xselection.target == target &&
                   (e.xselection.property == prop || e.xselection.property == None);
        };
        Wait w = waitFor(ev, answered, owner, true);
        if (w != Wait::Found) {
            leaveUnanswered(owner, target, prop, sentAt);
            timedOut = w == Wait::Timeout;
            return Fetch::Failed;
        }
        if (ev.xselection.property == None)
            return Fetch::Refused;
        // Notices of the owner writing the answer precede its SelectionNotify; dropping them
        // leaves only the notices of an INCR transfer's parts to wait for.
        dropPropertyNotices(win, prop);
        const Read first = readPropertyUpTo(win, prop, out, false, cap);
        if (first == Read::TooLarge) {
            XDeleteProperty(dpy, win, prop);
            return Fetch::TooLarge;
        }
        if (first != Read::Ok) {
            XDeleteProperty(dpy, win, prop);
            return Fetch::Failed;
        }
        if (out.type != aIncr) {
            XDeleteProperty(dpy, win, prop);
            return Fetch::Ok;
        }
        // INCR announces a lower bound of the size: one beyond the cap is refused before the
        // transfer starts. The property stays, so the owner never sends a part; the next
        // request uses another property.
        const std::vector<std::uint32_t> announced = units32(out);
        if (!announced.empty() && announced[0] > cap) {
            propIndex = (propIndex + 1) % readProps.size();
            return Fetch::TooLarge;
        }

        // INCR: deleting the property asks for the first part; each part is read and
        // deleted, and an empty part ends the transfer. The parts land in one buffer,
        // reserved from the announced size as far as the cap allows (and a byte more for a
        // text's terminator). The announced size is only a lower bound: the buffer grows when
        // the owner sends more, and the running count is held against the cap as well.
        // With a spill place each part also goes to a file while the owner prepares the next,
        // so that the text's item file is written by the time the transfer ends; a file that
        // cannot be made or written is dropped and the transfer goes on in memory.
        XDeleteProperty(dpy, win, prop);
        XFlush(dpy);
        Fetched whole;
        if (spillTo)
            whole.spill = SpillFile::create(*spillTo);
        const std::size_t limit = std::min(cap, kMaxTransfer);
        if (!announced.empty())
            whole.data.reserve(std::min<std::size_t>(announced[0], limit) + 1);
        auto newPart = [&](const XEvent& e) {
            return e.type == PropertyNotify && e.xproperty.window == win &&
                   e.xproperty.atom == prop && e.xproperty.state == PropertyNewValue;
        };
        for (;;) {
            w = waitFor(ev, newPart, owner, true);
            if (w != Wait::Found) {
                propIndex = (propIndex + 1) % readProps.size();
                timedOut = w == Wait::Timeout;
                return Fetch::Failed;
            }
            const std::size_t before = whole.data.size();
            const Read r = appendProperty(win, prop, whole, cap, true);
            if (r != Read::Ok) {
                // The rest of the transfer is not asked for (a part read whole was deleted,
                // so the owner may send one more), and the next request uses another
                // property.
                propIndex = (propIndex + 1) % readProps.size();
                return r == Read::TooLarge ? Fetch::TooLarge : Fetch::Failed;
            }
            if (whole.data.size() == before)
                break;
            if (whole.spill &&
                !whole.spill->append(whole.data.data() + before, whole.data.size() - before))
                whole.spill.reset();
        }
        if (whole.spill && !whole.spill->finish())
            whole.spill.reset();
        // An owner that announced far more than it sent leaves no idle reservation behind.
        const std::size_t size = whole.data.size();
        if (whole.data.capacity() - size > size / 8 + kReserveSlack) {
            Bytes fitting;
            fitting.reserve(size + 1);
            fitting.assign(whole.data.begin(), whole.data.end());
            whole.data.swap(fitting);
        }
        out = std::move(whole);
        return Fetch::Ok;
    }

    std::optional<std::vector<Atom>> currentTargets() {
        std::shared_ptr<Fetched> f;
        if (fetch(aTargets, f, kMaxTargetsBytes) != Fetch::Ok)
            return std::nullopt;
        std::vector<Atom> out;
        for (std::uint32_t v : units32(*f))
            if (v != None)
                out.push_back(v);
        return out;
    }

    bool secretAmong(const std::vector<Atom>& targets) {
        const Atom hint = intern(kSecretHintTarget);
        if (std::find(targets.begin(), targets.end(), hint) == targets.end())
            return false;
        std::shared_ptr<Fetched> f;
        if (fetch(hint, f) != Fetch::Ok)
            return false;
        const Bytes v = withoutTrailingZeros(f->data);
        return std::string(v.begin(), v.end()) == "secret";
    }

    // A text answer of the given type as UTF-8 with one zero byte: UTF-8 (and Latin-1 or
    // unknown text that is plain ASCII or valid UTF-8) keeps its buffer, its trailing zeros
    // cut off in place; other encodings are converted.
    // The text in UTF-8 with one terminating zero; converted tells whether its bytes were
    // changed beyond the trailing zeros.
    Bytes utf8Text(Atom type, Bytes b, bool& converted) {
        const std::string_view view(reinterpret_cast<const char*>(b.data()), b.size());
        converted = true;
        if (type == aCompoundText) {
            const std::optional<std::string> text =
                x11::compoundTextToUtf8(dpy, aCompoundText, view);
            const std::string utf8 = text ? *text : latin1ToUtf8(view);
            b.assign(utf8.begin(), utf8.end());
        } else if (type != aUtf8 && !isAscii(b) && (type == XA_STRING || !isValidUtf8(view))) {
            const std::string utf8 = latin1ToUtf8(view);
            b.assign(utf8.begin(), utf8.end());
        } else {
            converted = false;
        }
        b = withoutTrailingZeros(std::move(b));
        b.push_back(0);
        return b;
    }

    static bool isAscii(const Bytes& b) {
        return std::all_of(b.begin(), b.end(), [](std::uint8_t c) { return c < 0x80; });
    }

    // The bytes of an answer: moved out when nothing else holds it, else copied.
    static Bytes takeData(std::shared_ptr<Fetched>& f) {
        if (f.use_count() == 1)
            return std::move(f->data);
        return f->data;
    }

    // ---- owning

    void addOffer(Atom target, Atom type, std::shared_ptr<const Bytes> data) {
        for (auto& o : pending) {
            if (o.target == target) {
                o = Offer{target, type, std::move(data)};
                return;
            }
        }
        pending.push_back(Offer{target, type, std::move(data)});
    }

    // A server timestamp: the time of a property change on our own window.
    Time serverTime() {
        XChangeProperty(dpy, win, aStamp, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
        XFlush(dpy);
        XEvent ev;
        auto stamped = [&](const XEvent& e) {
            return e.type == PropertyNotify && e.xproperty.window == win &&
                   e.xproperty.atom == aStamp;
        };
        if (waitFor(ev, stamped, None, false) != Wait::Found)
            return CurrentTime;
        return ev.xproperty.time;
    }

    void stopWatching(Window requestor) {
        for (const auto& t : transfers)
            if (t.requestor == requestor)
                return;
        XSelectInput(dpy, requestor, NoEventMask);
    }

    void dropTransfers(Window requestor) {
        transfers.erase(std::remove_if(transfers.begin(), transfers.end(),
                                       [&](const Transfer& t) { return t.requestor == requestor; }),
                        transfers.end());
    }

    // Writes one target into the requestor's property; false when the target is not offered
    // or the requestor's window is gone.
    bool answer(Window requestor, Atom selection, Atom target, Atom prop, bool allowMultiple) {
        const std::vector<Offer>& offers = selection == XA_PRIMARY ? primaryOffered : offered;
        ErrorTrap trap(dpy);
        if (target == aTargets) {
            std::vector<long> atoms;
            for (Atom a : offeredTargets(offers))
                atoms.push_back(static_cast<long>(a));
            XChangeProperty(dpy, requestor, prop, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(atoms.data()),
                            static_cast<int>(atoms.size()));
        } else if (target == aTimestamp) {
            const long t = static_cast<long>(selection == XA_PRIMARY ? primaryTime : ownTime);
            XChangeProperty(dpy, requestor, prop, XA_INTEGER, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&t), 1);
        } else if (target == aMultiple && allowMultiple) {
            // The property holds (target, property) pairs; a pair that cannot be served gets
            // None as its property.
            Fetched pairs;
            if (!readProperty(requestor, prop, pairs, false))
                return false;
            std::vector<std::uint32_t> list = units32(pairs);
            for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
                if (list[i + 1] == None ||
                    !answer(requestor, selection, list[i], list[i + 1], false))
                    list[i + 1] = None;
            }
            std::vector<long> longs(list.begin(), list.end());
            XChangeProperty(dpy, requestor, prop, pairs.type, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(longs.data()),
                            static_cast<int>(longs.size()));
        } else {
            const Offer* o = findOffer(target, offers);
            if (!o)
                return false;
            if (o->format != 8) {
                writeItems(requestor, prop, *o);
            } else if (o->data->size() <= maxChunk) {
                XChangeProperty(dpy, requestor, prop, o->type, 8, PropModeReplace, o->data->data(),
                                static_cast<int>(o->data->size()));
            } else {
                // Too large for one request: announce an INCR transfer and send the parts as
                // the requestor deletes the property.
                XSelectInput(dpy, requestor, PropertyChangeMask | StructureNotifyMask);
                const long size = static_cast<long>(o->data->size());
                XChangeProperty(dpy, requestor, prop, aIncr, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&size), 1);
                transfers.erase(std::remove_if(transfers.begin(), transfers.end(),
                                               [&](const Transfer& t) {
                                                   return t.requestor == requestor &&
                                                          t.property == prop;
                                               }),
                                transfers.end());
                transfers.push_back(Transfer{requestor, prop, o->type, o->data, 0});
            }
        }
        return !trap.failed();
    }

    // A saved target of 16 or 32 bits: Xlib takes its items as shorts and longs. Such targets
    // are small (atom lists, numbers); they go in one request.
    void writeItems(Window requestor, Atom prop, const Offer& o) {
        if (o.format == 32)
            writeItemsAs<long, std::uint32_t>(requestor, prop, o);
        else
            writeItemsAs<short, std::uint16_t>(requestor, prop, o);
    }
    // The data as items of Xlib's type Item, each read from a Word of the bytes.
    template <typename Item, typename Word>
    void writeItemsAs(Window requestor, Atom prop, const Offer& o) {
        const Bytes& b = *o.data;
        std::vector<Item> items(b.size() / sizeof(Word));
        for (std::size_t i = 0; i < items.size(); ++i) {
            Word v = 0;
            std::memcpy(&v, b.data() + i * sizeof(Word), sizeof(Word));
            items[i] = static_cast<Item>(v);
        }
        XChangeProperty(dpy, requestor, prop, o.type, static_cast<int>(sizeof(Word) * 8),
                        PropModeReplace, reinterpret_cast<const unsigned char*>(items.data()),
                        static_cast<int>(items.size()));
    }

    bool isSideEffect(Atom target) const {
        return std::find(sideEffectTargets.begin(), sideEffectTargets.end(), target) !=
               sideEffectTargets.end();
    }

    // SAVE_TARGETS: reads the targets the requestor names in its property (or all the owner
    // offers), then takes the clipboard with them as this program's own write.
    bool saveTargets(Window requestor, Atom property) {
        const Window owner = XGetSelectionOwner(dpy, aClipboard);
        if (owner == None)
            return false;
        if (owning && owner == win)
            return true;  // nothing to save: the clipboard is this program's offer
        const auto savedDeadline = readDeadline;
        const int savedAbandon = abandonFd;
        readDeadline = SteadyClock::now() + kSaveDeadline;
        abandonFd = -1;
        silentContent.reset();
        struct Unbound {
            Impl& d;
            std::optional<SteadyClock::time_point> deadline;
            int fd;
            ~Unbound() {
                d.readDeadline = deadline;
                d.abandonFd = fd;
            }
        } unbound{*this, savedDeadline, savedAbandon};

        const std::optional<std::vector<Atom>> offeredByOwner = currentTargets();
        // A password manager's secret is never kept.
        if (offeredByOwner && secretAmong(*offeredByOwner))
            return false;
        std::vector<Atom> wanted;
        Fetched listed;
        if (property != None && readProperty(requestor, property, listed, false) &&
            listed.type == XA_ATOM && listed.format == 32) {
            for (std::uint32_t v : units32(listed))
                wanted.push_back(v);
        } else if (offeredByOwner) {
            wanted = *offeredByOwner;
        }
        std::vector<Offer> saved;
        for (Atom t : wanted) {
            if (t == None || isSideEffect(t) || findOffer(t, saved))
                continue;
            std::shared_ptr<Fetched> f;
            if (fetch(t, f) != Fetch::Ok)
                continue;
            saved.push_back(
                Offer{t, f->type, std::make_shared<const Bytes>(takeData(f)), f->format});
        }
        if (saved.empty())
            return false;
        dropCache();
        const Time t = serverTime();
        XSetSelectionOwner(dpy, aClipboard, win, t);
        if (XGetSelectionOwner(dpy, aClipboard) != win)
            return false;
        offered = std::move(saved);
        owning = true;
        ownTime = t;
        // The notice of this change is the program's own: nothing new to capture.
        commits.push_back({t, true});
        return true;
    }

    void serveManager(const XSelectionRequestEvent& r) {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = dpy;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        reply.property = None;
        const Atom prop = r.property != None ? r.property : r.target;
        if (managing && r.owner == win) {
            ErrorTrap trap(dpy);
            bool ok = false;
            if (r.target == aTargets) {
                const long atoms[] = {static_cast<long>(aTargets), static_cast<long>(aTimestamp),
                                      static_cast<long>(aSaveTargets)};
                XChangeProperty(dpy, r.requestor, prop, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(atoms), 3);
                ok = true;
            } else if (r.target == aTimestamp) {
                const long t = static_cast<long>(managerTime);
                XChangeProperty(dpy, r.requestor, prop, XA_INTEGER, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&t), 1);
                ok = true;
            } else if (r.target == aSaveTargets && r.property != None) {
                // A side-effect target: done is told by an empty property of type NULL.
                ok = saveTargets(r.requestor, r.property);
                if (ok)
                    XChangeProperty(dpy, r.requestor, prop, aNull, 32, PropModeReplace, nullptr, 0);
            }
            if (ok && !trap.failed())
                reply.property = prop;
        }
        ErrorTrap trap(dpy);
        XSendEvent(dpy, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        trap.failed();
    }

    void serve(const XSelectionRequestEvent& r) {
        if (r.selection == aManager) {
            serveManager(r);
            return;
        }
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = dpy;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        reply.property = None;
        // Obsolete requestors name no property: the target is the property then.
        const Atom prop = r.property != None ? r.property : r.target;
        const bool primary = r.selection == XA_PRIMARY;
        const bool owned = primary ? owningPrimary : r.selection == aClipboard && owning;
        const Time since = primary ? primaryTime : ownTime;
        const bool current = r.time == CurrentTime || since == CurrentTime || r.time >= since;
        if (owned && r.owner == win && current &&
            answer(r.requestor, r.selection, r.target, prop, true))
            reply.property = prop;
        ErrorTrap trap(dpy);
        XSendEvent(dpy, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        if (trap.failed()) {
            dropTransfers(r.requestor);
        }
    }

    void continueTransfer(const XPropertyEvent& e) {
        if (e.state != PropertyDelete)
            return;
        auto it = std::find_if(transfers.begin(), transfers.end(), [&](const Transfer& t) {
            return t.requestor == e.window && t.property == e.atom;
        });
        if (it == transfers.end())
            return;
        const std::size_t n = std::min(maxChunk, it->data->size() - it->offset);
        ErrorTrap trap(dpy);
        XChangeProperty(dpy, it->requestor, it->property, it->type, 8, PropModeReplace,
                        it->data->data() + it->offset, static_cast<int>(n));
        it->offset += n;
        const Window requestor = it->requestor;
        // The empty part ends the transfer.
        if (n == 0 || trap.failed()) {
            transfers.erase(it);
            stopWatching(requestor);
        }
    }

    void noticeOwnerChange(const XFixesSelectionNotifyEvent& n,
                           const std::function<void(bool)>& onChange,
                           const std::function<void(const Notice&)>& onNotice) {
        if (n.selection != aClipboard)
            return;
        // The content may have changed: what was read of it goes.
        ++noticesHandled;
        handledStamp = n.selection_timestamp;
        dropCache();
        bool own = false;
        if (n.owner == win) {
            // Our changes are noticed in the order they were made; a commit whose notice
            // never came is older than this one and is dropped.
            while (!commits.empty() && commits.front().time < n.selection_timestamp)
                commits.pop_front();
            if (!commits.empty() && commits.front().time == n.selection_timestamp) {
                own = commits.front().suppressed;
                commits.pop_front();
            }
        }
        if (onNotice) {
            Notice notice;
            const bool gone = n.subtype != XFixesSetSelectionOwnerNotify || n.owner == None;
            notice.kind = gone ? Notice::Kind::OwnerGone : Notice::Kind::NewOwner;
            notice.own = own;
            notice.ours = !gone && n.owner == win;
            onNotice(notice);
        }
        if (onChange)
            onChange(own);
    }

    void dispatch(XEvent& ev, const std::function<void(bool)>& onChange,
                  const std::function<void(const Notice&)>& onNotice) {
        if (ev.type == fixesEvent + XFixesSelectionNotify) {
            noticeOwnerChange(*reinterpret_cast<XFixesSelectionNotifyEvent*>(&ev), onChange,
                              onNotice);
            return;
        }
        switch (ev.type) {
            case SelectionRequest:
                serve(ev.xselectionrequest);
                break;
            case SelectionClear:
                // A clear that an earlier ownership earned is stale when we took the
                // clipboard again since: ask the server who owns it now.
                if (ev.xselectionclear.selection == aClipboard &&
                    XGetSelectionOwner(dpy, aClipboard) != win) {
                    owning = false;
                    offered.clear();
                }
                if (ev.xselectionclear.selection == aManager &&
                    XGetSelectionOwner(dpy, aManager) != win)
                    managing = false;
                if (ev.xselectionclear.selection == XA_PRIMARY &&
                    XGetSelectionOwner(dpy, XA_PRIMARY) != win) {
                    owningPrimary = false;
                    primaryOffered.clear();
                }
                break;
            case PropertyNotify:
                if (ev.xproperty.window != win)
                    continueTransfer(ev.xproperty);
                break;
            case SelectionNotify:
                // The late answer to a request nobody waits for any more.
                if (unanswered && ev.xselection.selection == aClipboard &&
                    unanswered->answers(ev.xselection, win))
                    unanswered.reset();
                break;
            case DestroyNotify:
                dropTransfers(ev.xdestroywindow.window);
                break;
            default:
                break;
        }
    }
};

X11Clipboard::X11Clipboard(const char* displayName) : d_(std::make_unique<Impl>()) {
    Display* dpy = XOpenDisplay(displayName);
    if (!dpy)
        throw std::runtime_error("cannot open the X display");
    x11::adoptDisplay(dpy);
    int errorBase = 0, major = 0, minor = 0;
    if (!XFixesQueryExtension(dpy, &d_->fixesEvent, &errorBase) ||
        !XFixesQueryVersion(dpy, &major, &minor) || major < 1) {
        XCloseDisplay(dpy);
        x11::releaseDisplay(dpy);
        throw std::runtime_error("the X display has no XFixes extension");
    }
    d_->dpy = dpy;
    d_->maxChunk = static_cast<std::size_t>(XMaxRequestSize(dpy)) * 4 - 256;

    XSetWindowAttributes attrs{};
    attrs.event_mask = PropertyChangeMask;
    d_->win = XCreateWindow(dpy, DefaultRootWindow(dpy), -10, -10, 1, 1, 0, 0, InputOnly,
                            CopyFromParent, CWEventMask, &attrs);
    // Named, so that a look at the server tells the program's clipboard windows.
    XStoreName(dpy, d_->win, "Corvanta clipboard");

    d_->aClipboard = d_->intern("CLIPBOARD");
    d_->aTargets = d_->intern("TARGETS");
    d_->aTimestamp = d_->intern("TIMESTAMP");
    d_->aMultiple = d_->intern("MULTIPLE");
    d_->aIncr = d_->intern("INCR");
    d_->aAtomPair = d_->intern("ATOM_PAIR");
    d_->aUtf8 = d_->intern("UTF8_STRING");
    d_->aText = d_->intern("TEXT");
    d_->aCompoundText = d_->intern("COMPOUND_TEXT");
    d_->aTextPlain = d_->intern("text/plain");
    d_->aTextPlainUtf8 = d_->intern("text/plain;charset=utf-8");
    d_->aStamp = d_->intern("_CORVANTA_TIMESTAMP");
    d_->aManager = d_->intern("CLIPBOARD_MANAGER");
    d_->aSaveTargets = d_->intern("SAVE_TARGETS");
    d_->aManagerMessage = d_->intern("MANAGER");
    d_->aNull = d_->intern("NULL");
    d_->sideEffectTargets = {d_->aTargets,
                             d_->aTimestamp,
                             d_->aMultiple,
                             d_->aSaveTargets,
                             d_->intern("DELETE"),
                             d_->intern("INSERT_PROPERTY"),
                             d_->intern("INSERT_SELECTION"),
                             d_->intern("TARGET_SIZES")};
    for (std::size_t i = 0; i < d_->readProps.size(); ++i)
        d_->readProps[i] = d_->intern("_CORVANTA_CLIPBOARD_" + std::to_string(i));

    XFixesSelectSelectionInput(dpy, d_->win, d_->aClipboard,
                               XFixesSetSelectionOwnerNotifyMask |
                                   XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    XFlush(dpy);
}

X11Clipboard::~X11Clipboard() {
    Display* dpy = d_->dpy;
    XDestroyWindow(dpy, d_->win);
    XCloseDisplay(dpy);
    x11::releaseDisplay(dpy);
}

std::vector<std::uint32_t> X11Clipboard::formats() {
    std::vector<std::uint32_t> out;
    auto targets = d_->currentTargets();
    if (!targets)
        return out;
    for (Atom a : *targets) {
        const std::string name = d_->nameOf(a);
        const x11::TargetClass c = x11::classifyTarget(name);
        std::uint32_t number = 0;
        if (c.kind == x11::TargetKind::Standard)
            number = c.number;
        else if (c.kind == x11::TargetKind::Registered)
            number = registerFormat(name);
        if (number != 0 && std::find(out.begin(), out.end(), number) == out.end())
            out.push_back(number);
    }
    return out;
}

std::optional<Bytes> X11Clipboard::data(std::uint32_t format) {
    ReadResult r = readUpTo(format, kMaxTransfer);
    if (r.status != ReadStatus::Data)
        return std::nullopt;
    return std::move(r.data);
}

ReadResult X11Clipboard::readUpTo(std::uint32_t format, std::size_t maxBytes) {
    auto targets = d_->currentTargets();
    if (!targets)
        return {};

    // The targets that carry this format, best first.
    struct Candidate {
        int rank;
        std::size_t index;
        Atom target;
    };
    std::vector<Candidate> candidates;
    const std::optional<std::string> registeredAs =
        format >= kFirstRegisteredFormat ? registeredName(format) : std::nullopt;
    for (std::size_t i = 0; i < targets->size(); ++i) {
        const Atom a = (*targets)[i];
        const std::string name = d_->nameOf(a);
        if (registeredAs) {
            if (name == *registeredAs)
                candidates.push_back({0, i, a});
            continue;
        }
        const x11::TargetClass c = x11::classifyTarget(name);
        if (c.kind == x11::TargetKind::Standard && c.number == format)
            candidates.push_back({c.rank, i, a});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.rank < b.rank; });

    // Only the text is written to the spill place: its item keeps it in a file as received.
    const bool text = format == kFormatText && !registeredAs;
    const SpillPlace* spillTo = text && spillPlace().files ? &spillPlace() : nullptr;
    for (const Candidate& c : candidates) {
        std::shared_ptr<Fetched> f;
        const Fetch r = d_->fetch(c.target, f, maxBytes, spillTo);
        if (r == Fetch::Refused)
            continue;
        if (r == Fetch::Failed)
            return {};
        if (r == Fetch::TooLarge)
            return {ReadStatus::TooLarge, {}, nullptr};
        const Atom type = f->type;
        std::shared_ptr<SpillFile> spill = std::move(f->spill);
        Bytes out = Impl::takeData(f);
        if (text) {
            bool converted = false;
            out = d_->utf8Text(type, std::move(out), converted);
            // The file holds the bytes as received: still the start of the text unless they
            // were converted or lost more than one trailing zero.
            if (spill && (converted || spill->size() > out.size()))
                spill.reset();
        }
        if (out.size() > maxBytes)
            return {ReadStatus::TooLarge, {}, nullptr};
        return {ReadStatus::Data, std::move(out), std::move(spill)};
    }
    return {};
}

std::optional<std::string> X11Clipboard::registeredName(std::uint32_t format) {
    if (format < kFirstRegisteredFormat)
        return std::nullopt;
    const std::size_t i = format - kFirstRegisteredFormat;
    if (i >= d_->registered.size())
        return std::nullopt;
    return d_->registered[i];
}

std::uint32_t X11Clipboard::registerFormat(const std::string& name) {
    if (name.empty())
        return 0;
    auto it = d_->registeredNumbers.find(name);
    if (it != d_->registeredNumbers.end())
        return it->second;
    const auto number = static_cast<std::uint32_t>(kFirstRegisteredFormat + d_->registered.size());
    d_->registered.push_back(name);
    d_->registeredNumbers.emplace(name, number);
    return number;
}

bool X11Clipboard::offersSecret() {
    auto targets = d_->currentTargets();
    return targets && d_->secretAmong(*targets);
}

bool X11Clipboard::ownsClipboard() const {
    return d_->owning;
}

bool X11Clipboard::offerAsPrimary() {
    Impl& d = *d_;
    if (!d.owning)
        return false;
    const Time t = d.serverTime();
    XSetSelectionOwner(d.dpy, XA_PRIMARY, d.win, t);
    if (XGetSelectionOwner(d.dpy, XA_PRIMARY) != d.win)
        return false;
    d.primaryOffered = d.offered;
    d.owningPrimary = true;
    d.primaryTime = t;
    return true;
}

bool X11Clipboard::ownsPrimary() const {
    return d_->owningPrimary;
}

int X11Clipboard::connectionFd() const {
    return ConnectionNumber(d_->dpy);
}

bool X11Clipboard::hasQueuedEvents() const {
    return XQLength(d_->dpy) > 0;
}

void X11Clipboard::boundReads(std::chrono::steady_clock::time_point deadline, int abandonFd) {
    d_->readDeadline = deadline;
    d_->abandonFd = abandonFd;
    d_->silentContent.reset();
}

void X11Clipboard::unboundReads() {
    d_->readDeadline.reset();
    d_->abandonFd = -1;
}

void X11Clipboard::processPendingEvents() {
    // A bounded batch: a stream of notices (an owner that changes a thousand times a second)
    // never keeps the caller here; hasQueuedEvents() tells that more wait.
    for (int n = 0; n < kEventBatch && XPending(d_->dpy) > 0; ++n) {
        XEvent ev;
        XNextEvent(d_->dpy, &ev);
        d_->dispatch(ev, onChange, onNotice);
    }
}

void X11Clipboard::setSuppressed(bool suppressed) {
    d_->suppressed = suppressed;
}

void X11Clipboard::emptyClipboard() {
    d_->pending.clear();
}

void X11Clipboard::addFormat(std::uint32_t format, Bytes data) {
    Impl& d = *d_;
    if (format == kFormatText) {
        auto utf8 = std::make_shared<const Bytes>(withoutTrailingZeros(std::move(data)));
        const std::string latin1 = x11::utf8ToLatin1(std::string(utf8->begin(), utf8->end()));
        auto string = std::make_shared<const Bytes>(latin1.begin(), latin1.end());
        d.addOffer(d.aUtf8, d.aUtf8, utf8);
        d.addOffer(d.aTextPlainUtf8, d.aTextPlainUtf8, utf8);
        d.addOffer(d.aTextPlain, d.aTextPlain, utf8);
        d.addOffer(XA_STRING, XA_STRING, string);
        d.addOffer(d.aText, d.aUtf8, utf8);
        return;
    }
    std::string target;
    if (format >= kFirstRegisteredFormat) {
        if (auto name = registeredName(format))
            target = *name;
    } else {
        target = x11::offerTargetFor(format, data);
    }
    if (target.empty())
        return;  // a number without an X11 counterpart
    const Atom a = d.intern(target);
    d.addOffer(a, a, std::make_shared<const Bytes>(std::move(data)));
}

void X11Clipboard::addRepresentation(std::uint32_t, const std::string& target, Bytes data) {
    if (target.empty())
        return;
    const Atom a = d_->intern(target);
    d_->addOffer(a, a, std::make_shared<const Bytes>(std::move(data)));
}

bool X11Clipboard::becomeClipboardManager() {
    Impl& d = *d_;
    if (d.managing)
        return true;
    const Window current = XGetSelectionOwner(d.dpy, d.aManager);
    if (current != None && current != d.win)
        return false;
    const Time t = d.serverTime();
    XSetSelectionOwner(d.dpy, d.aManager, d.win, t);
    if (XGetSelectionOwner(d.dpy, d.aManager) != d.win)
        return false;
    d.managing = true;
    d.managerTime = t;
    // A new manager tells the root window's listeners (ICCCM manager selections).
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = DefaultRootWindow(d.dpy);
    ev.xclient.message_type = d.aManagerMessage;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(t);
    ev.xclient.data.l[1] = static_cast<long>(d.aManager);
    ev.xclient.data.l[2] = static_cast<long>(d.win);
    XSendEvent(d.dpy, DefaultRootWindow(d.dpy), False, StructureNotifyMask, &ev);
    XFlush(d.dpy);
    return true;
}

bool X11Clipboard::isClipboardManager() const {
    return d_->managing;
}

void X11Clipboard::stopBeingClipboardManager() {
    Impl& d = *d_;
    if (!d.managing)
        return;
    d.managing = false;
    if (XGetSelectionOwner(d.dpy, d.aManager) == d.win)
        XSetSelectionOwner(d.dpy, d.aManager, None, d.managerTime);
    XFlush(d.dpy);
}

bool X11Clipboard::handOverToClipboardManager(std::chrono::milliseconds wait) {
    Impl& d = *d_;
    if (!d.owning || XGetSelectionOwner(d.dpy, d.aClipboard) != d.win)
        return false;
    const Window manager = XGetSelectionOwner(d.dpy, d.aManager);
    if (manager == None || manager == d.win)
        return false;
    // No list in the property: the manager saves every target offered.
    const Atom prop = d.intern("_CORVANTA_SAVE_TARGETS");
    XDeleteProperty(d.dpy, d.win, prop);
    XConvertSelection(d.dpy, d.aManager, d.aSaveTargets, prop, d.win, CurrentTime);
    XFlush(d.dpy);
    const auto deadline = SteadyClock::now() + wait;
    const std::function<void(bool)> noChange;
    const std::function<void(const Notice&)> noNotice;
    for (;;) {
        // The manager reads the offer while it saves: its requests are served meanwhile.
        while (XPending(d.dpy) > 0) {
            XEvent ev;
            XNextEvent(d.dpy, &ev);
            if (ev.type == SelectionNotify && ev.xselection.requestor == d.win &&
                ev.xselection.selection == d.aManager && ev.xselection.target == d.aSaveTargets) {
                XDeleteProperty(d.dpy, d.win, prop);
                XFlush(d.dpy);
                return ev.xselection.property != None;
            }
            d.dispatch(ev, noChange, noNotice);
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{ConnectionNumber(d.dpy), POLLIN, 0};
        poll(&p, 1, static_cast<int>(left.count()) + 1);
    }
}

void X11Clipboard::commit() {
    Impl& d = *d_;
    d.dropCache();
    const Time t = d.serverTime();
    XSetSelectionOwner(d.dpy, d.aClipboard, d.win, t);
    if (XGetSelectionOwner(d.dpy, d.aClipboard) != d.win) {
        d.pending.clear();
        return;
    }
    d.offered = std::move(d.pending);
    d.pending.clear();
    d.owning = true;
    d.ownTime = t;
    d.commits.push_back({t, d.suppressed});
}

}  // namespace corvanta
