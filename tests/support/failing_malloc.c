// A malloc that fails for good from its N-th call on, preloaded into a run of the
// program (LD_PRELOAD) to show what it does when memory runs out and never comes back
// (an address-space limit reached for good).
//   WPP_MALLOC_FAILS_FROM=N   calls N, N+1, ... of malloc, calloc, realloc and the
//                             aligned allocations return NULL with ENOMEM
//   WPP_MALLOC_COUNT_TO=FILE  at the exit, the number of calls is written to FILE
// free() is never refused. The calls are counted over every thread.

#include <errno.h>
#include <fcntl.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

void* __libc_malloc(size_t n);
void* __libc_calloc(size_t count, size_t n);
void* __libc_realloc(void* p, size_t n);
void* __libc_memalign(size_t align, size_t n);

static atomic_long calls;

// -1 until the environment is read, then the first call that fails (0: none does)
static atomic_long fails_from = -1;

static long first_failing_call(void) {
  long f = atomic_load(&fails_from);
  if (f >= 0) return f;
  const char* v = getenv("WPP_MALLOC_FAILS_FROM");
  f = v ? strtol(v, NULL, 10) : 0;
  if (f < 0) f = 0;
  atomic_store(&fails_from, f);
  return f;
}

static int refused(void) {
  const long k = atomic_fetch_add(&calls, 1) + 1;
  const long f = first_failing_call();
  if (f == 0 || k < f) return 0;
  errno = ENOMEM;
  return 1;
}

void* malloc(size_t n) { return refused() ? NULL : __libc_malloc(n); }
void* calloc(size_t count, size_t n) { return refused() ? NULL : __libc_calloc(count, n); }
void* realloc(void* p, size_t n) { return refused() ? NULL : __libc_realloc(p, n); }
void* memalign(size_t align, size_t n) { return refused() ? NULL : __libc_memalign(align, n); }
void* aligned_alloc(size_t align, size_t n) { return memalign(align, n); }
int posix_memalign(void** p, size_t align, size_t n) {
  void* q = memalign(align, n);
  if (q == NULL) return ENOMEM;
  *p = q;
  return 0;
}

__attribute__((destructor)) static void write_count(void) {
  const char* to = getenv("WPP_MALLOC_COUNT_TO");
  if (to == NULL) return;
  char text[32];
  const int len = snprintf(text, sizeof text, "%ld\n", atomic_load(&calls));
  const int fd = open(to, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  if (write(fd, text, (size_t)len) < 0) {
  }
  close(fd);
}
