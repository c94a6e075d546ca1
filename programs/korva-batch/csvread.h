// Reading CSV (RFC 4180) in two steps, so that the second can run on many
// threads: records are found by their line breaks and quotes alone (a line
// break outside quotes ends one), then each record is split into fields by
// libcsv in strict mode: commas between fields, quoted fields with doubled
// quotes, commas and line breaks in them; LF or CR LF line ends; a UTF-8
// byte order mark at the start skipped; blanks part of a field, as RFC 4180
// has it. A record whose quoting breaks the rules is that record's error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "views/table/choices.h"
#include "views/table/rows.h"

struct csv_parser;

namespace korva::batch {

// A file that cannot be read on: an I/O error, or a record so long that it
// can only be a quote that is never closed.
struct ReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxRecordBytes = 16u << 20;
inline constexpr std::size_t kReadBlock = 1u << 20;  // bytes per fread

// Records as their raw text, back to back in one block, with the row number
// of each in its file (the header is row 1; a blank line is no row).
class RawRecords {
 public:
  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view text(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(begin, ends_[i] - begin);
  }
  long row(std::size_t i) const { return rows_[i]; }

  void add(std::string_view text, long row) {
    text_.append(text);
    ends_.push_back(text_.size());
    rows_.push_back(row);
  }
  void clear() {
    text_.clear();
    ends_.clear();
    rows_.clear();
  }

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
  std::vector<long> rows_;
};

class RecordReader {
 public:
  // Reads from f (not closed here); name is what messages call the file.
  RecordReader(std::FILE* f, std::string name);

  // Appends whole records to out until it holds at least `most` more (or
  // the file ends); false when the file has ended and none was added.
  // ReadError when the file cannot be read on; the records found before
  // that point are handed out first, by the call that finds it.
  bool read(RawRecords& out, std::size_t most);

  // Bytes of the file taken so far (for the progress bar).
  std::uint64_t consumed() const { return consumed_; }
  const std::string& name() const { return name_; }

 private:
  bool fill();  // the next block; false at the end of the file

  std::FILE* file_;
  std::string name_;
  std::vector<char> block_;
  std::size_t at_ = 0, end_ = 0;  // unread part of block_
  bool started_ = false;          // the byte order mark has been looked for
  bool ended_ = false;
  std::uint64_t consumed_ = 0;
  long rows_ = 0;
  std::string record_;  // the record being found
  bool quoted_ = false; // inside quotes at the end of record_
  std::string broken_;  // why the file cannot be read on, once it is known
};

// A record's fields: the table view's cells, read into scenarios by the
// table view's row reader.
using Fields = table::Cells;
using table::Column;
using table::Header;
using table::Role;
using table::RowSettings;
using table::Scenario;
using table::trimmed;

// Splits records into fields; one per thread.
class FieldReader {
 public:
  FieldReader();
  ~FieldReader();
  FieldReader(const FieldReader&) = delete;
  FieldReader& operator=(const FieldReader&) = delete;

  // The fields of one record (replacing out's); false and the reason when
  // its quoting breaks the rules.
  bool split(std::string_view record, Fields& out, std::string& why);

 private:
  void start();
  csv_parser* parser_;
};

}  // namespace korva::batch
