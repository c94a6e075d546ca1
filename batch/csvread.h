// Reading CSV (RFC 4180) as a stream of records, through libcsv: fields
// separated by commas, quoted fields with doubled quotes, commas and line
// breaks inside them, LF or CR LF line ends, a UTF-8 byte order mark at the
// start skipped. Blanks are part of a field, as RFC 4180 has it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct csv_parser;

namespace korva::batch {

// A file that cannot be read on: an I/O error or quoting that breaks the
// rules (after which no record boundary can be trusted).
struct ReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Records held as one block of text: fields back to back, with the end of
// each field and the end of each record (in fields), so that a block of
// thousands of rows costs a few allocations, not one per field.
class Records {
 public:
  std::size_t size() const { return recordends_.size(); }
  bool empty() const { return recordends_.empty(); }
  std::size_t fields(std::size_t record) const {
    return recordends_[record] - firstfield(record);
  }
  std::string_view field(std::size_t record, std::size_t i) const {
    const std::size_t f = firstfield(record) + i;
    const std::size_t begin = f == 0 ? 0 : fieldends_[f - 1];
    return std::string_view(text_).substr(begin, fieldends_[f] - begin);
  }
  // The row number of each record in its file (the header is row 1).
  long row(std::size_t record) const { return rows_[record]; }

  void add(std::string_view text, const std::vector<std::size_t>& ends, long row);
  void clear();

 private:
  std::size_t firstfield(std::size_t record) const {
    return record == 0 ? 0 : recordends_[record - 1];
  }
  std::string text_;
  std::vector<std::size_t> fieldends_;   // in text_
  std::vector<std::size_t> recordends_;  // in fieldends_
  std::vector<long> rows_;
};

class CsvReader {
 public:
  // Reads from f (not closed here); name is what messages call the file.
  CsvReader(std::FILE* f, std::string name);
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // Appends whole records to out until it holds at least `most` (or the
  // file ends); false when the file has ended and none was added.
  // ReadError names the file and the row.
  bool read(Records& out, std::size_t most);

  // Bytes of the file taken so far (for the progress bar).
  std::uint64_t consumed() const { return consumed_; }
  const std::string& name() const { return name_; }

  // For the parser's callbacks.
  void field(const char* data, std::size_t n);
  void endrecord();

 private:
  void fail(const std::string& why) const;

  std::FILE* file_;
  std::string name_;
  csv_parser* parser_;
  std::vector<char> block_;
  bool started_ = false;  // the byte order mark has been looked for
  bool ended_ = false;
  std::uint64_t consumed_ = 0;
  long rows_ = 0;         // records completed
  std::string current_;   // the record being read
  std::vector<std::size_t> currentends_;
  Records* out_ = nullptr;
};

}  // namespace korva::batch
