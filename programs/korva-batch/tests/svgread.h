// Test support: an SVG plot as Python's ElementTree reads it, one item per
// line, and the lines of one kind.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "golden.h"

namespace korva::batch::testing {

// The plot as Python's ElementTree reads it: every polyline's values
// (data-points) and the points it is drawn at, the shaded bands' (polygons)
// the same, the legend's names and every text, one per line.
inline std::string parsesvg(const std::filesystem::path& dir, const std::filesystem::path& svg) {
  testkit::writefile(dir / "read.py",
            "import sys, xml.etree.ElementTree as ET\n"
            "S = '{http://www.w3.org/2000/svg}'\n"
            "root = ET.parse(sys.argv[1]).getroot()\n"
            "print('root', root.tag == S + 'svg', root.get('viewBox'))\n"
            "for p in root.iter(S + 'polyline'):\n"
            "    print('points', p.get('data-line'), p.get('data-points'))\n"
            "    print('drawn', p.get('data-line'), p.get('points'))\n"
            "for p in root.iter(S + 'polygon'):\n"
            "    print('band', p.get('data-line'), p.get('data-points'))\n"
            "    print('drawnband', p.get('data-line'), p.get('points'))\n"
            "for g in root.iter(S + 'g'):\n"
            "    if g.get('id') == 'legend':\n"
            "        for t in g.iter(S + 'text'):\n"
            "            print('legend', t.text)\n"
            "for t in root.iter(S + 'text'):\n"
            "    print('text', t.text)\n"
            "for g in root.iter(S + 'g'):\n"
            "    if g.get('id') == 'time-axis':\n"
            "        for t in g.iter(S + 'text'):\n"
            "            if t.get('y') == '520.00':\n"
            "                print('tick', t.get('x'), t.text)\n"
            "for g in root.iter(S + 'g'):\n"
            "    if g.get('id') == 'limit':\n"
            "        for l in g.iter(S + 'line'):\n"
            "            print('limitline', l.get('y1'))\n"
            "for c in root.iter(S + 'circle'):\n"
            "    print('mark', c.get('cx'), c.find(S + 'title').text)\n");
  const std::string cmd = "/usr/bin/python3 " + (dir / "read.py").string() + " " + svg.string() + " 2>&1";
  std::FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  for (std::size_t n; p && (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = p ? pclose(p) : -1;
  EXPECT_EQ(status, 0) << out;
  return out;
}

inline std::vector<std::string> linesof(const std::string& text, const std::string& head) {
  std::vector<std::string> out;
  std::istringstream s(text);
  for (std::string l; std::getline(s, l);)
    if (l.rfind(head + " ", 0) == 0) out.push_back(l.substr(head.size() + 1));
  return out;
}

}  // namespace korva::batch::testing
