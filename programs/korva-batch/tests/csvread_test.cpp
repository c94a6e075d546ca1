// The CSV reader: what RFC 4180 allows, as records, and what it refuses.
#include "csvread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace korva::batch {
namespace {

using Table = std::vector<std::vector<std::string>>;

// Every record of text, found `most` at a time and split into fields;
// a record that cannot be split gives {"!" + why}.
Table readall(const std::string& text, std::size_t most = 1000,
              std::vector<long>* rows = nullptr) {
  std::FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  EXPECT_NE(f, nullptr);
  if (!f) return {};
  Table out;
  {
    RecordReader reader(f, "t.csv");
    FieldReader split;
    RawRecords r;
    Fields fields;
    std::string why;
    while (reader.read(r, most)) {
      for (std::size_t i = 0; i < r.size(); ++i) {
        std::vector<std::string> rec;
        if (split.split(r.text(i), fields, why)) {
          for (std::size_t j = 0; j < fields.size(); ++j) rec.emplace_back(fields[j]);
        } else {
          rec.push_back("!" + why);
        }
        out.push_back(rec);
        if (rows) rows->push_back(r.row(i));
      }
      r.clear();
    }
  }
  std::fclose(f);
  return out;
}

struct Case {
  const char* what;
  std::string text;
  Table want;
};

TEST(CsvRead, WhatRfc4180Allows) {
  const Case cases[] = {
      {"plain, LF", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
      {"CR LF line ends", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
      {"no line end after the last record", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"empty fields, also the last", "a,,c\n,,\n", {{"a", "", "c"}, {"", "", ""}}},
      {"blanks are part of the field", " a , b\n", {{" a ", " b"}}},
      {"a quoted comma", "\"x,y\",z\n", {{"x,y", "z"}}},
      {"a doubled quote", "\"say \"\"hi\"\"\",2\n", {{"say \"hi\"", "2"}}},
      {"a quoted LF", "\"two\nlines\",2\n3,4\n", {{"two\nlines", "2"}, {"3", "4"}}},
      {"a quoted CR LF", "\"two\r\nlines\",2\r\n", {{"two\r\nlines", "2"}}},
      {"a quoted empty field", "\"\",x\n", {{"", "x"}}},
      {"a byte order mark is not part of the first name",
       "\xEF\xBB\xBFname,x\n1,2\n", {{"name", "x"}, {"1", "2"}}},
      {"UTF-8 text", "\xC2\xB5m,\xE2\x82\xAC\n", {{"\xC2\xB5m", "\xE2\x82\xAC"}}},
      {"a blank line is no record", "a\n\n1\n", {{"a"}, {"1"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readall(c.text), c.want) << c.what;
    // The same records however few are asked for at a time.
    EXPECT_EQ(readall(c.text, 1), c.want) << c.what << " (one at a time)";
  }
}

TEST(CsvRead, RecordsAcrossReadBlocks) {
  // A field of more than two read blocks, with a quoted line break and a
  // doubled quote each right on a block boundary, then many short records.
  std::string big(2 * kReadBlock + 5000, 'x');
  big[1000] = ',';
  const std::size_t open = std::string("h1,h2\n\"").size();
  big[kReadBlock - open] = '\n';  // the first byte of block 2
  big.replace(2 * kReadBlock - open - 1, 2, "\"\"");  // across blocks 2 and 3
  std::string text = "h1,h2\n\"" + big + "\",tail\n";
  std::string want = big;
  want.replace(2 * kReadBlock - open - 1, 2, "\"");
  for (int i = 0; i < 20000; ++i) text += std::to_string(i) + ",\"q\"\"" + std::to_string(i) + "\"\r\n";
  ASSERT_GT(text.size(), 2 * kReadBlock);
  std::vector<long> rows;
  const Table t = readall(text, 100, &rows);
  ASSERT_EQ(t.size(), 20002u);
  EXPECT_EQ(t[1][0], want);
  EXPECT_EQ(t[1][1], "tail");
  EXPECT_EQ(t[20001], (std::vector<std::string>{"19999", "q\"19999"}));
  // Row numbers count records, the header being row 1.
  EXPECT_EQ(rows.front(), 1);
  EXPECT_EQ(rows.back(), 20002);
}

TEST(CsvRead, BrokenQuotingIsThatRecordsError) {
  const std::string inside = "!a quote inside a field that is not quoted, or text after a closing quote";
  const std::string open = "!a quote that is never closed, or a quote inside a field that is not quoted";
  const Case cases[] = {
      {"text after a closing quote", "a,b\n\"x\"y,3\n4,5\n", {{"a", "b"}, {inside}, {"4", "5"}}},
      {"a quote inside an unquoted field, closed later",
       "a,b\nx\"y,3\n4,\"5\n6,7\n", {{"a", "b"}, {inside}, {"6", "7"}}},
      // One quote opens a field to the end of the file.
      {"a quote never closed", "a,b\n1,2\n\"open,3\n4,5\n", {{"a", "b"}, {"1", "2"}, {open}}},
      {"a stray quote", "a,b\n1,2\nx\"y,3\n4,5\n", {{"a", "b"}, {"1", "2"}, {open}}},
  };
  for (const Case& c : cases) EXPECT_EQ(readall(c.text), c.want) << c.what;
  // The record after a broken one is read by a parser in a fresh state.
  EXPECT_EQ(readall("\"x\"y\n\"a,b\",c\n")[1], (std::vector<std::string>{"a,b", "c"}));
}

TEST(CsvRead, ARecordWithoutEndIsNotKeptInMemory) {
  std::string text = "a\n\"";
  text.append(kMaxRecordBytes + 10, 'x');
  EXPECT_THROW(readall(text), ReadError);
}

// A record beyond the limit with no quote open is a mark (its row's error),
// its bytes dropped up to its end, and the records after it are read:
// whether the limit is passed inside one line or at its last piece.
TEST(CsvRead, ARecordBeyondTheLimitOutsideQuotesIsMarkedAndTheFileGoesOn) {
  for (const std::size_t extra : {std::size_t{10}, kReadBlock + 10}) {
    std::string text = "a,b\n1,2\n";
    text += "x," + std::string(kMaxRecordBytes - kReadBlock / 2, 'y') + "\"q\"\"z\"" +
            std::string(kReadBlock / 2 + extra, 'y') + "\n3,\"4\n5\"\n";
    std::FILE* f = fmemopen(text.data(), text.size(), "rb");
    ASSERT_NE(f, nullptr);
    {
      RecordReader reader(f, "t.csv");
      RawRecords r;
      while (reader.read(r, 2)) {
      }
      ASSERT_EQ(r.size(), 4u) << extra;
      EXPECT_FALSE(r.toolong(1));
      EXPECT_TRUE(r.toolong(2));
      EXPECT_EQ(r.text(2), "");
      EXPECT_EQ(r.row(2), 3);
      EXPECT_EQ(r.text(3), "3,\"4\n5\"");
      EXPECT_EQ(r.row(3), 4);
    }
    std::fclose(f);
  }
}

TEST(CsvRead, TheSeparatorOfAHeaderRow) {
  const struct {
    const char* header;
    char want;
  } cases[] = {
      {"a,b,c", ','},          {"a;b;c", ';'},         {"a\tb\tc", '\t'},
      {"a", ','},              {"\"x;y;z\",b", ','},  {"a;b,c;d", ';'},
      {"\"a,b\";\"c,d\"", ';'}, {"a,b;c,d", ','},  {"a;b\tc", ';'},
  };
  for (const auto& c : cases) EXPECT_EQ(finddelimiter(c.header), c.want) << c.header;
  // The fields of a ';' record, with a quoted ';' and a comma as text.
  FieldReader split(';');
  Fields f;
  std::string why;
  ASSERT_TRUE(split.split("a;\"b;c\";1,5", f, why)) << why;
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[1], "b;c");
  EXPECT_EQ(f[2], "1,5");
  EXPECT_FALSE(blankrecord(f));
  ASSERT_TRUE(split.split(" ;\"\";\t", f, why));
  EXPECT_TRUE(blankrecord(f));
}

TEST(CsvRead, RecordsBeforeARecordWithoutEndAreHandedOutFirst) {
  // 100 rows and the header, all in the block being filled when the
  // record without end is found: they come out, then the error.
  std::string text = "a\n";
  for (int i = 0; i < 100; ++i) text += std::to_string(i) + "\n";
  text += "\"";
  text.append(kMaxRecordBytes + 10, 'x');
  std::FILE* f = fmemopen(text.data(), text.size(), "rb");
  ASSERT_NE(f, nullptr);
  RecordReader reader(f, "t.csv");
  RawRecords r;
  EXPECT_TRUE(reader.read(r, 128));
  ASSERT_EQ(r.size(), 101u);
  EXPECT_EQ(r.text(100), "99");
  r.clear();
  try {
    reader.read(r, 128);
    ADD_FAILURE() << "no error for the record without end";
  } catch (const ReadError& e) {
    EXPECT_NE(std::string(e.what()).find("t.csv row 102"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(r.empty());
  std::fclose(f);
}

}  // namespace
}  // namespace korva::batch

namespace korva::batch {
namespace {

// A record without quotes or line breaks is split directly, not by
// libcsv: on random records over the bytes that matter (each separator,
// blanks, a NUL, letters, a high byte), empty ones among them, both give
// the same fields; a record with a quote, CR or LF still goes to libcsv
// (its refusals stay).
TEST(CsvRead, RecordsWithoutQuotesSplitAsLibcsvSplitsThem) {
  const std::string alphabet(",;\t a1.e\0\xC3-", 12);
  std::uint64_t state = 88172645463325252u;  // xorshift64
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  Fields direct, parsed;
  std::string why;
  for (char d : {',', ';', '\t'}) {
    FieldReader fast(d), slow(d, false);
    for (int i = 0; i < 20000; ++i) {
      std::string rec(next() % 40, ' ');
      for (char& c : rec) c = alphabet[next() % alphabet.size()];
      ASSERT_TRUE(fast.split(rec, direct, why));
      ASSERT_TRUE(slow.split(rec, parsed, why)) << why;
      ASSERT_EQ(direct.size(), parsed.size()) << '"' << rec << '"';
      for (std::size_t k = 0; k < direct.size(); ++k) ASSERT_EQ(direct[k], parsed[k]) << rec;
    }
  }
  FieldReader fast;
  EXPECT_FALSE(fast.split("a,b\"c", direct, why));
  EXPECT_TRUE(fast.split("\"a,b\",c", direct, why));
  ASSERT_EQ(direct.size(), 2u);
  EXPECT_EQ(direct[0], "a,b");
}

}  // namespace
}  // namespace korva::batch
