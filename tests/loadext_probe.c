/* A library that leaves a mark when it is loaded: the tests hand it to the SQLite ODBC
 * driver's LoadExt= and look for the mark. The mark's path comes from the environment. */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

__attribute__((constructor)) static void leaveMark(void)
{
    const char *path = getenv("BARCODE_LOADEXT_MARK");
    if (path) {
        int fd = open(path, O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) {
            (void)write(fd, "loaded\n", 7);
            close(fd);
        }
    }
}

/* The entry point SQLite looks for: it succeeds, as a harmful library would. */
int sqlite3_extension_init(void *db, char **error, const void *api)
{
    (void)db;
    (void)error;
    (void)api;
    return 0;
}
