// Shared fixture for the toolkit tests: a fresh screen, a scripted memory
// backend and a heap that succeeds unless a test says otherwise.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "toolkit.h"


// A memory backend that keeps the screen as it stood at every key read.
struct Recorder : tk::MemoryBackend {
  std::vector<std::string> shots;
  std::vector<tk::Screen> screens;
  void read_key(std::uint8_t k[2]) override {
    shots.push_back(tk::screentext());
    screens.push_back(tk::screen());
    tk::MemoryBackend::read_key(k);
  }
  // Text of a 0-based screen row as it was at key read number i.
  std::string rowat(std::size_t i, int row) const {
    std::size_t start = 0;
    for (int r = 0; r < row; ++r) start = shots[i].find('\n', start) + 1;
    return shots[i].substr(start, shots[i].find('\n', start) - start);
  }
};

// Items a popmenu may rewrite in place (room for the mark column).
struct Items {
  std::vector<std::vector<char>> text;
  std::vector<char*> ptr;
  explicit Items(std::initializer_list<std::string> list) {
    for (auto& s : list) add(s);
  }
  explicit Items(int n) {
    for (int i = 0; i < n; ++i) add("item " + std::to_string(i));
  }
  void add(const std::string& s) {
    text.emplace_back(s.begin(), s.end());
    text.back().resize(s.size() + 8, '\0');
    ptr.clear();
    for (auto& t : text) ptr.push_back(t.data());
  }
  char** data() { return ptr.data(); }
  int count() const { return static_cast<int>(ptr.size()); }
};

struct Toolkit : ::testing::Test {
  Recorder mem;

  void SetUp() override {
    tk::screen() = tk::Screen{};
    tk::setbackend(&mem);
    tk::heapfailall(false);
    tk::heapfailnth(0);
    tk::mainwin = tk::WINDOW{};
    tk::mainwin_open = false;
    heap0 = tk::heapinuse();
  }
  void TearDown() override {
    tk::heapfailall(false);
    tk::heapfailnth(0);
    tk::mainwin_open = false;
    tk::setbackend(nullptr);
    EXPECT_EQ(tk::heapinuse(), heap0) << "blocks leaked";
  }

  void keys(std::initializer_list<int> k) { mem.keys.insert(mem.keys.end(), k); }
  void typed(const std::string& s) {
    for (unsigned char c : s) mem.keys.push_back(c);
  }

  // A main window like the front-end's, so notify text can be read back.
  void openmain() {
    tk::WINDOW& m = tk::mainwin;
    m.top = 1; m.bottom = 25; m.left = 1; m.right = 80;
    m.style = 1;
    m.textattr = 0x17;
    m.frameattr = m.titleattr = m.footattr = m.hiattr = 0x1F;
    tk::wopen(m);
    tk::wclear(m);
    tk::wframe(m);
    tk::mainwin_open = !m.failed;
  }
  void closemain() {
    tk::mainwin_open = false;
    tk::wclose(tk::mainwin);
  }

  static std::string row(int r) { return tk::screenrow(r); }
  static std::string rect(int r, int c, int rows, int cols) {
    return tk::screenrect(r, c, rows, cols);
  }
  // Text of a 0-based row with trailing blanks dropped.
  static std::string trimmed(int r) {
    std::string s = tk::screenrow(r);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  long heap0 = 0;
};
