/* The exports of the hook library libcorvhook.so. The program hands the library its
 * receiver (SETRECEIVER), then calls INIT once with its main window, SETGLOBKEYS with the
 * table of shortcut letters in use (again whenever it changes), GETTAKENKEYS to learn which
 * letters other programs hold, and TERM at the end. The library posts UM_ACTIVATE (1025)
 * and UM_HOTKEY (1026) to that window by calling the receiver inside the process: nothing
 * goes through the X server, where any client could send the same messages to the window.
 * The results of the other calls carry no information. */
#pragma once

#include <stdint.h>

#define CORVHOOK_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Posts msg, wParam, lParam to window; called on the library's own thread, so it must only
 * queue the message for the program's thread. */
typedef void (*CORVHOOK_RECEIVER)(void* context, uint32_t window, uint32_t msg, uint32_t wParam,
                                  uint32_t lParam);

/* The receiver (and its context) that the next INIT posts through, from INIT until TERM
 * returns. Without one nothing is posted. Always 1. */
CORVHOOK_API int SETRECEIVER(CORVHOOK_RECEIVER receiver, void* context);
/* Starts observing keys and buttons on the display named by DISPLAY; returns once the hooks
 * are in force. No letter is a shortcut until the first SETGLOBKEYS. Always 1. */
CORVHOOK_API int INIT(uint32_t window);
/* Stops observing and releases the grabs; no message is posted after it returns. Always 1. */
CORVHOOK_API int TERM(void);
/* table[i] != 0 enables Ctrl+Shift+('A' + i); returns once the new table is in force. A
 * letter that another client has grabbed already is left to it and never reported. */
CORVHOOK_API int SETGLOBKEYS(const unsigned char table[26]);
/* Sets table[i] to 1 when another client holds Ctrl+Shift+('A' + i) (its grab refused ours),
 * else to 0, as the X server answers now. Returns 1, or 0 with an all-zero table when the
 * library does not run (before INIT, without a display). */
CORVHOOK_API int GETTAKENKEYS(unsigned char table[26]);

#ifdef __cplusplus
}
#endif
