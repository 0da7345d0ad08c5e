/* A library that exports VIEW only, which makes it no plug-in viewer: the host must never
 * call it and the install dialog must refuse it. Should VIEW be called all the same, it
 * writes "VIEW called" to the file named by CORVANTA_TEST_VIEWER_LOG. */
#include <stdio.h>
#include <stdlib.h>

#include "plugins/corvanta_viewer.h"

CORVANTA_VIEWER_EXPORT uint16_t VIEW(const struct CorvantaBlock* block, const char* formatName,
                                     const char* programName) {
    const char* path = getenv("CORVANTA_TEST_VIEWER_LOG");
    FILE* log = path != NULL && path[0] != '\0' ? fopen(path, "a") : NULL;
    (void)block;
    (void)formatName;
    (void)programName;
    if (log != NULL) {
        fprintf(log, "VIEW called\n");
        fclose(log);
    }
    return 1;
}
