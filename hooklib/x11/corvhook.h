/* The exports of the hook library libcorvhook.so. The program calls INIT once with its main
 * window, SETGLOBKEYS with the table of shortcut letters in use (again whenever it changes)
 * and TERM at the end. The library then posts _CORVANTA_MESSAGE client messages to that
 * window: UM_ACTIVATE (1025) and UM_HOTKEY (1026). The results carry no information. */
#pragma once

#include <stdint.h>

#define CORVHOOK_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Starts observing keys and buttons on the display named by DISPLAY; returns once the hooks
 * are in force. No letter is a shortcut until the first SETGLOBKEYS. Always 1. */
CORVHOOK_API int INIT(uint32_t window);
/* Stops observing and releases the grabs. Always 1. */
CORVHOOK_API int TERM(void);
/* table[i] != 0 enables Ctrl+Shift+('A' + i); returns once the new table is in force. */
CORVHOOK_API int SETGLOBKEYS(const unsigned char table[26]);

#ifdef __cplusplus
}
#endif
