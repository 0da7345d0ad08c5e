// Window properties the X11 adapters share: a property that names a window, and text in
// the COMPOUND_TEXT encoding.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <string_view>

namespace corvanta::x11 {

// The window named by a property of type WINDOW (such as _NET_SUPPORTING_WM_CHECK); None
// when the property is missing, of another type or not exactly one window.
Window windowProperty(Display* dpy, Window w, Atom property);

// COMPOUND_TEXT bytes as UTF-8; nothing when Xlib cannot convert them. `compoundText` is the
// interned COMPOUND_TEXT atom.
std::optional<std::string> compoundTextToUtf8(Display* dpy, Atom compoundText,
                                              std::string_view bytes);

}  // namespace corvanta::x11
