// Shared fixture for the toolkit tests: a fresh screen, a scripted memory
// backend and a heap that succeeds unless a test says otherwise.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "toolkit.h"

struct Toolkit : ::testing::Test {
  tk::MemoryBackend mem;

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
