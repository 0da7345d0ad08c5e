/* A library that reports a clipboard format but no program (CORVANTAFORMATNAME without
 * CORVANTAPROGRAMNAME): the install dialog must refuse it. */
#include "plugins/corvanta_viewer.h"

CORVANTA_VIEWER_EXPORT const char* CORVANTAFORMATNAME(void) {
    return "Riff Wave Format";
}
