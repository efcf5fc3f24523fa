/* Preloaded into a timed run (LD_PRELOAD) by generation_throughput.sh: the
 * moment the run closes the channel it wrote its work file on, which is
 * when the last record and the trailer have reached the kernel, written to
 * the file VORNHELM_BENCH_CLOSED names as seconds since the epoch (the
 * clock `date +%s.%N` reads). From then to the run's exit is the end of the
 * run: the catalog caught up with, closed and synced, the work file
 * deleted and freed. The first close of a writable descriptor of a
 * non-empty file named mysys.txt is the one; the shim costs a look at
 * /proc for every close before it, and nothing for the writes.
 *
 *   cc -O2 -shared -fPIC -o work_file_closed.so work_file_closed.c -ldl
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static int seen;

static int is_work_file(int fd) {
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, path, sizeof path - 1);
  if (length < 0) {
    return 0;
  }
  path[length] = '\0';
  const char *last = strrchr(path, '/');
  struct stat status;
  const int mode = fcntl(fd, F_GETFL);
  return last != NULL && strcmp(last + 1, "mysys.txt") == 0 && mode >= 0 &&
         (mode & O_ACCMODE) != O_RDONLY && fstat(fd, &status) == 0 && status.st_size > 0;
}

int close(int fd) {
  static int (*real_close)(int);
  if (real_close == NULL) {
    real_close = (int (*)(int))dlsym(RTLD_NEXT, "close");
  }
  if (!__atomic_load_n(&seen, __ATOMIC_SEQ_CST) && is_work_file(fd) &&
      !__atomic_exchange_n(&seen, 1, __ATOMIC_SEQ_CST)) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const char *to = getenv("VORNHELM_BENCH_CLOSED");
    FILE *out = to != NULL ? fopen(to, "we") : NULL;
    if (out != NULL) {
      fprintf(out, "%lld.%09ld\n", (long long)now.tv_sec, now.tv_nsec);
      fclose(out);
    }
  }
  return real_close(fd);
}
