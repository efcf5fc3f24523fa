/* A shim the kill-point tests preload into the program (LD_PRELOAD), so a
 * signal arrives at an exact point of a run rather than at a moment that
 * races the file sizes. Built by the test: gcc -shared -fPIC -o shim.so
 * kill_point_shim.c -ldl. Where it strikes, from the environment:
 *
 *   KILL_POINT_FILE=NAME   the file, by the last part of its path
 *   KILL_POINT_BYTES=N     once N bytes have been written to it (write,
 *                          pwrite): the write that would pass byte N
 *                          stores the bytes up to N, then the signal comes
 * or
 *   KILL_POINT_CALL=NAME   unlink, unlinkat, fsync or ftruncate on the file
 *   KILL_POINT_COUNT=K     its Kth such call (default 1)
 *   KILL_POINT_WHEN=before or after the call (default before)
 *
 *   KILL_POINT_SIGNAL=N    the signal (default 9, SIGKILL), sent to the
 *                          process, so any of its threads may strike.
 *
 * Without KILL_POINT_FILE the shim does nothing. An fsync of a folder is
 * named by the folder's last part. Once the signal is sent the shim does
 * nothing more. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

/* The decisions are made under the lock, the calls and the signal after
 * it: a handler the signal runs may write (the program's wake pipe). */
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static unsigned long long written;
static long calls;
static int struck;

static const char* setting(const char* name) {
  const char* value = getenv(name);
  return value != NULL && *value != '\0' ? value : NULL;
}

static int strikeSignal(void) {
  const char* value = setting("KILL_POINT_SIGNAL");
  return value != NULL ? atoi(value) : SIGKILL;
}

static void strike(void) {
  kill(getpid(), strikeSignal());
}

/* Whether the last part of `path` is the file named. */
static int isTheFile(const char* path) {
  const char* file = setting("KILL_POINT_FILE");
  if (file == NULL || path == NULL) {
    return 0;
  }
  const char* last = strrchr(path, '/');
  last = last != NULL ? last + 1 : path;
  const size_t length = strlen(file);
  /* A descriptor's link names a removed file with " (deleted)" after it. */
  return strncmp(last, file, length) == 0 &&
         (last[length] == '\0' || strcmp(last + length, " (deleted)") == 0);
}

static int descriptorIsTheFile(int descriptor) {
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
  const ssize_t length = readlink(link, path, sizeof path - 1);
  if (length < 0) {
    return 0;
  }
  path[length] = '\0';
  return isTheFile(path);
}

/* How many of `size` bytes to write before the signal: `size` when none. */
static size_t bytesBeforeStrike(int descriptor, size_t size, int* strikeAfter) {
  *strikeAfter = 0;
  const char* limitText = setting("KILL_POINT_BYTES");
  if (struck || limitText == NULL || !descriptorIsTheFile(descriptor)) {
    return size;
  }
  const unsigned long long limit = strtoull(limitText, NULL, 10);
  if (written + size < limit) {
    written += size;
    return size;
  }
  *strikeAfter = 1;
  struck = 1;
  const size_t before = (size_t)(limit - written);
  written = limit;
  return before;
}

/* Whether this call is the one to strike at, when it is `when`. */
static int isTheCall(const char* call, const char* when, const char* path) {
  const char* wantedCall = setting("KILL_POINT_CALL");
  if (struck || wantedCall == NULL || strcmp(wantedCall, call) != 0 || !isTheFile(path)) {
    return 0;
  }
  const char* wantedWhen = setting("KILL_POINT_WHEN");
  if (strcmp(wantedWhen != NULL ? wantedWhen : "before", when) != 0) {
    return 0;
  }
  const char* count = setting("KILL_POINT_COUNT");
  if (++calls != (count != NULL ? atol(count) : 1)) {
    return 0;
  }
  struck = 1;
  return 1;
}

static int callOnDescriptor(const char* call, const char* when, int descriptor) {
  if (struck || setting("KILL_POINT_CALL") == NULL) {
    return 0;
  }
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
  const ssize_t length = readlink(link, path, sizeof path - 1);
  if (length < 0) {
    return 0;
  }
  path[length] = '\0';
  return isTheCall(call, when, path);
}

#define NEXT(name, type) ((type)dlsym(RTLD_NEXT, name))

typedef ssize_t (*WriteCall)(int, const void*, size_t);
typedef ssize_t (*PwriteCall)(int, const void*, size_t, off_t);

ssize_t write(int descriptor, const void* bytes, size_t size) {
  static WriteCall next;
  if (next == NULL) {
    next = NEXT("write", WriteCall);
  }
  pthread_mutex_lock(&lock);
  int strikeAfter = 0;
  const size_t before = bytesBeforeStrike(descriptor, size, &strikeAfter);
  pthread_mutex_unlock(&lock);
  ssize_t result = (ssize_t)before;
  if (before > 0 || !strikeAfter) {
    result = next(descriptor, bytes, before);
  }
  if (strikeAfter) {
    strike();
  }
  return result;
}

static ssize_t pwriteCounted(PwriteCall next, int descriptor, const void* bytes, size_t size,
                             off_t offset) {
  pthread_mutex_lock(&lock);
  int strikeAfter = 0;
  const size_t before = bytesBeforeStrike(descriptor, size, &strikeAfter);
  pthread_mutex_unlock(&lock);
  ssize_t result = (ssize_t)before;
  if (before > 0 || !strikeAfter) {
    result = next(descriptor, bytes, before, offset);
  }
  if (strikeAfter) {
    strike();
  }
  return result;
}

ssize_t pwrite(int descriptor, const void* bytes, size_t size, off_t offset) {
  static PwriteCall next;
  if (next == NULL) {
    next = NEXT("pwrite", PwriteCall);
  }
  return pwriteCounted(next, descriptor, bytes, size, offset);
}

ssize_t pwrite64(int descriptor, const void* bytes, size_t size, off_t offset) {
  static PwriteCall next;
  if (next == NULL) {
    next = NEXT("pwrite64", PwriteCall);
  }
  return pwriteCounted(next, descriptor, bytes, size, offset);
}

/* Whether the call on `path` (or, for -1, on `descriptor`) is the one to
 * strike at, when it is `when`. */
static int strikesAt(const char* call, const char* when, const char* path, int descriptor) {
  pthread_mutex_lock(&lock);
  const int strikes =
      path != NULL ? isTheCall(call, when, path) : callOnDescriptor(call, when, descriptor);
  pthread_mutex_unlock(&lock);
  return strikes;
}

int unlink(const char* path) {
  static int (*next)(const char*);
  if (next == NULL) {
    next = NEXT("unlink", int (*)(const char*));
  }
  if (strikesAt("unlink", "before", path, -1)) {
    strike();
  }
  const int result = next(path);
  if (strikesAt("unlink", "after", path, -1)) {
    strike();
  }
  return result;
}

int unlinkat(int folder, const char* path, int flags) {
  static int (*next)(int, const char*, int);
  if (next == NULL) {
    next = NEXT("unlinkat", int (*)(int, const char*, int));
  }
  if (strikesAt("unlinkat", "before", path, -1)) {
    strike();
  }
  const int result = next(folder, path, flags);
  if (strikesAt("unlinkat", "after", path, -1)) {
    strike();
  }
  return result;
}

int fsync(int descriptor) {
  static int (*next)(int);
  if (next == NULL) {
    next = NEXT("fsync", int (*)(int));
  }
  if (strikesAt("fsync", "before", NULL, descriptor)) {
    strike();
  }
  const int result = next(descriptor);
  if (strikesAt("fsync", "after", NULL, descriptor)) {
    strike();
  }
  return result;
}

int ftruncate(int descriptor, off_t length) {
  static int (*next)(int, off_t);
  if (next == NULL) {
    next = NEXT("ftruncate", int (*)(int, off_t));
  }
  if (strikesAt("ftruncate", "before", NULL, descriptor)) {
    strike();
  }
  const int result = next(descriptor, length);
  if (strikesAt("ftruncate", "after", NULL, descriptor)) {
    strike();
  }
  return result;
}
