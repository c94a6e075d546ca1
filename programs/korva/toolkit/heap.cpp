// The saved-value helpers (string copies, zeroed blocks, pointer arrays)
// over a size-checked heap that tests can make fail on purpose.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "toolkit.h"

namespace tk {

namespace {

// Every live block with the size it was obtained with: a release with a
// different size, or of an unknown address, is refused as the sized heap
// of the original platform would.
struct Heap {
  std::unordered_map<void*, std::size_t> live;
  long inuse = 0;
  long failnth = 0;     // countdown; the request that brings it to 0 fails
  bool failall = false;
};

Heap& heap() {
  static Heap h;
  return h;
}

void* heapget(std::size_t n) {
  Heap& h = heap();
  if (h.failall) return nullptr;
  if (h.failnth > 0 && --h.failnth == 0) return nullptr;
  void* p = std::malloc(n);
  if (!p) return nullptr;
  h.live.emplace(p, n);
  h.inuse += static_cast<long>(n);
  return p;
}

int heaprelease(void* p, std::size_t n) {
  Heap& h = heap();
  auto it = h.live.find(p);
  if (it == h.live.end() || it->second != n) return -1;
  h.live.erase(it);
  h.inuse -= static_cast<long>(n);
  std::free(p);
  return 0;
}

std::size_t atleast4(std::size_t n) { return std::max<std::size_t>(n, 4); }

}  // namespace

void heapfailnth(long n) { heap().failnth = n > 0 ? n : 0; }
void heapfailall(bool on) { heap().failall = on; }
long heapinuse() { return heap().inuse; }

char* strsave(const char* s) {
  std::size_t len = std::strlen(s);
  auto* p = static_cast<char*>(heapget(atleast4(len + 1)));
  if (!p) {
    notify("\nMemory Allocation Error in <strsave> ");
    return nullptr;
  }
  std::memcpy(p, s, len + 1);
  return p;
}

int strfree(char* p) {
  if (!p) return 1;
  int r = heaprelease(p, atleast4(std::strlen(p) + 1));
  if (r) notify("\nMemory Allocation Error in <strfree> ");
  return r;
}

void* strnsave(std::uint32_t n) {
  std::size_t size = atleast4(n);
  void* p = heapget(size);
  if (!p) {
    notify("\nMemory Allocation Error in <strnsave> ");
    return nullptr;
  }
  std::memset(p, 0, size);   // the whole block: no stale bytes ever shown
  return p;
}

int strnfree(void* p, std::uint32_t n) {
  int r = heaprelease(p, atleast4(n));
  if (r) notify("\nMemory Allocation Error in <strnfree>");
  return r;
}

// A pointer here is sizeof(char*) bytes, not the 4 of a far pointer; the
// block holds n of them.
char** strpsave(std::uint32_t n) {
  auto** p = static_cast<char**>(heapget(atleast4(n * sizeof(char*))));
  if (!p) {
    notify("\nMemory Allocation Error in <strpsave> ");
    return nullptr;
  }
  std::fill(p, p + n, nullptr);
  return p;
}

int strpfree(char** p, std::uint32_t n) {
  if (!p) return -2;
  return heaprelease(p, atleast4(n * sizeof(char*)));
}

}  // namespace tk
