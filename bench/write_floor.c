/* The write-only floor: two files written side by side, each by a thread
 * of its own, in 512-byte write(2) calls from memory (no read per block, as
 * dd makes), and a shorter last one: the least the system takes for the
 * writes a run makes.
 *
 *   write_floor BYTES FILE [BYTES FILE]
 */
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

struct loop {
  const char *path;
  unsigned long long bytes;
  int failed;
};

static void *write_loop(void *arg) {
  struct loop *l = arg;
  static const char block[512] = {'x'};
  int fd = open(l->path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    l->failed = 1;
    return NULL;
  }
  for (unsigned long long left = l->bytes; left > 0;) {
    size_t size = left < sizeof block ? (size_t)left : sizeof block;
    if (write(fd, block, size) != (ssize_t)size) {
      l->failed = 1;
      break;
    }
    left -= size;
  }
  if (close(fd) != 0) l->failed = 1;
  return NULL;
}

int main(int argc, char **argv) {
  if (argc != 3 && argc != 5) {
    fprintf(stderr, "usage: write_floor BYTES FILE [BYTES FILE]\n");
    return 2;
  }
  int count = (argc - 1) / 2;
  struct loop loops[2];
  pthread_t threads[2];
  for (int i = 0; i < count; ++i) {
    loops[i] = (struct loop){argv[2 + 2 * i], strtoull(argv[1 + 2 * i], NULL, 10), 0};
    if (pthread_create(&threads[i], NULL, write_loop, &loops[i]) != 0) return 1;
  }
  int failed = 0;
  for (int i = 0; i < count; ++i) {
    pthread_join(threads[i], NULL);
    failed |= loops[i].failed;
  }
  return failed;
}
