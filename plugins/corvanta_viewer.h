/* The interface of a Corvanta plug-in viewer: a shared object (.so) that presents clips of
 * one clipboard format while the user holds the right mouse button on an item of the Others
 * page. Compile a viewer against this header alone; it needs nothing else of Corvanta.
 *
 * A viewer exports four functions with C linkage, by these names:
 *
 *   VIEW(block, formatName, programName)
 *       Called once when the quick view opens. `block` points to the item's bytes; the block
 *       and its data belong to Corvanta and stay valid until DONE has returned. The two
 *       strings (UTF-8) are valid during the call only. VIEW must return at once: lasting
 *       work (playing a sound, a window of its own) runs on the viewer's own thread or in
 *       its own window. The result is ignored.
 *   DONE()
 *       Called once after each VIEW, when the mouse button is released. Stop at once and,
 *       when DONE returns, no longer touch the block. The result is ignored.
 *   CORVANTAFORMATNAME()
 *       The clipboard format name the viewer shows, for example "Riff Wave Format".
 *   CORVANTAPROGRAMNAME()
 *       The program the viewer is meant for (the file name of the program the clips come
 *       from), or "Default" for clips from every program.
 *       Both strings must stay valid while the library is loaded.
 *
 * Corvanta loads the library (RTLD_NOW | RTLD_LOCAL) for each quick view and unloads it
 * after DONE. A library that lacks VIEW or DONE is never called.
 */
#ifndef CORVANTA_VIEWER_H
#define CORVANTA_VIEWER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct CorvantaBlock {
    uint32_t size;             /* number of bytes at data */
    const unsigned char* data; /* the item's raw clipboard data */
};

typedef uint16_t (*CorvantaViewFunction)(const struct CorvantaBlock* block, const char* formatName,
                                         const char* programName);
typedef uint16_t (*CorvantaDoneFunction)(void);
typedef const char* (*CorvantaNameFunction)(void);

#define CORVANTA_VIEWER_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
}
#endif

#endif /* CORVANTA_VIEWER_H */
