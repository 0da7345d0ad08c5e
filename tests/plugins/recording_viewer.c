/* A plug-in viewer for the tests: it appends every call it gets, with the bytes and names it
 * was handed, to the file named by CORVANTA_TEST_VIEWER_LOG (nothing when it is unset), one
 * line a call:
 *   load                                    the library was loaded
 *   VIEW format=<name> program=<name> size=<n> data=<hex>
 *   DONE size=<n> data=<hex>                the block handed to VIEW, read again in DONE
 *   unload                                  the library was unloaded
 * The names it reports to the install dialog are CORVANTA_TEST_VIEWER_FORMAT and
 * CORVANTA_TEST_VIEWER_PROGRAM when set, else "Corvanta Test Data" and "Default". */
#include <stdio.h>
#include <stdlib.h>

#include "plugins/corvanta_viewer.h"

static const struct CorvantaBlock* viewed_block;

static FILE* open_log(void) {
    const char* path = getenv("CORVANTA_TEST_VIEWER_LOG");
    return path != NULL && path[0] != '\0' ? fopen(path, "a") : NULL;
}

static void log_line(const char* line) {
    FILE* log = open_log();
    if (log != NULL) {
        fprintf(log, "%s\n", line);
        fclose(log);
    }
}

static void log_block(FILE* log, const struct CorvantaBlock* block) {
    uint32_t i;
    if (block == NULL) {
        fprintf(log, " size=none data=");
        return;
    }
    fprintf(log, " size=%u data=", (unsigned)block->size);
    for (i = 0; i < block->size; ++i) {
        fprintf(log, "%02X", block->data[i]);
    }
}

__attribute__((constructor)) static void on_load(void) {
    log_line("load");
}

__attribute__((destructor)) static void on_unload(void) {
    log_line("unload");
}

CORVANTA_VIEWER_EXPORT uint16_t VIEW(const struct CorvantaBlock* block, const char* formatName,
                                     const char* programName) {
    FILE* log = open_log();
    viewed_block = block;
    if (log != NULL) {
        fprintf(log, "VIEW format=%s program=%s", formatName != NULL ? formatName : "(null)",
                programName != NULL ? programName : "(null)");
        log_block(log, block);
        fprintf(log, "\n");
        fclose(log);
    }
    return 1;
}

CORVANTA_VIEWER_EXPORT uint16_t DONE(void) {
    FILE* log = open_log();
    if (log != NULL) {
        fprintf(log, "DONE");
        log_block(log, viewed_block);
        fprintf(log, "\n");
        fclose(log);
    }
    viewed_block = NULL;
    return 1;
}

CORVANTA_VIEWER_EXPORT const char* CORVANTAFORMATNAME(void) {
    const char* name = getenv("CORVANTA_TEST_VIEWER_FORMAT");
    return name != NULL ? name : "Corvanta Test Data";
}

CORVANTA_VIEWER_EXPORT const char* CORVANTAPROGRAMNAME(void) {
    const char* name = getenv("CORVANTA_TEST_VIEWER_PROGRAM");
    return name != NULL ? name : "Default";
}
