// Reading CSV (RFC 4180) in two steps, so that the second can run on many
// threads: records are found by their line breaks and quotes alone (a line
// break outside quotes ends one), then each record is split into fields by
// libcsv in strict mode: a separator between fields (a comma, or the ';' or
// tab a spreadsheet writes in many locales), quoted fields with doubled
// quotes, separators and line breaks in them; LF or CR LF line ends; a
// UTF-8 byte order mark at the start skipped; blanks part of a field, as
// RFC 4180 has it. A record whose quoting breaks the rules is that
// record's error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "views/table/choices.h"
#include "views/table/rows.h"

struct csv_parser;

namespace korva::batch {

// A file that cannot be read on: an I/O error, or a record so long, with a
// quote open, that it can only be a quote that is never closed.
struct ReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxRecordBytes = 16u << 20;
inline constexpr std::size_t kReadBlock = 1u << 20;  // bytes per read

// Where a reader's bytes come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to n bytes into buf: how many, 0 at the end of the input, or
  // kInterrupted when the run is asked to stop while waiting for them.
  // Throws ReadError (with the system's reason) when it cannot be read.
  virtual std::size_t read(char* buf, std::size_t n) = 0;
  // The reader will read on from `offset` bytes into the input after
  // dropping what it had read ahead; false when the input cannot go back
  // (a pipe), and then nothing may be dropped.
  virtual bool seek(std::uint64_t) { return false; }
  // A read now would wait (a pipe with nothing in it yet): the records in
  // hand are handed out first.
  virtual bool stalled() { return false; }

  static constexpr std::size_t kInterrupted = static_cast<std::size_t>(-1);
};

// A FILE (tests, benchmarks: fmemopen).
class FileSource final : public ByteSource {
 public:
  FileSource(std::FILE* f, std::string name) : file_(f), name_(std::move(name)) {}
  std::size_t read(char* buf, std::size_t n) override;

 private:
  std::FILE* file_;
  std::string name_;
};

// Bytes in memory (the fuzz target).
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::size_t read(char* buf, std::size_t n) override;
  bool seek(std::uint64_t offset) override;

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// Records as their raw text, back to back in one block, with the row number
// of each in its file (the header is row 1; a blank line is no row). A
// record beyond kMaxRecordBytes outside quotes is kept as a mark (no text):
// that row's error.
class RawRecords {
 public:
  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view text(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(begin, ends_[i] - begin);
  }
  long row(std::size_t i) const { return rows_[i]; }
  bool toolong(std::size_t i) const { return toolong_[i] != 0; }

  void add(std::string_view text, long row, bool toolong = false) {
    text_.append(text);
    ends_.push_back(text_.size());
    rows_.push_back(row);
    toolong_.push_back(toolong ? 1 : 0);
  }
  void clear() {
    text_.clear();
    ends_.clear();
    rows_.clear();
    toolong_.clear();
  }

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
  std::vector<long> rows_;
  std::vector<unsigned char> toolong_;
};

// The row's message for a record beyond kMaxRecordBytes.
std::string toolongtext();

class RecordReader {
 public:
  // Reads from the source; name is what messages call the file. A source
  // not at the file's start has no byte order mark to skip.
  RecordReader(std::unique_ptr<ByteSource> source, std::string name, bool atstart = true);
  // Reads from f (not closed here).
  RecordReader(std::FILE* f, std::string name);

  // Appends whole records to out until it holds at least `most` more (or
  // the file ends, or a pipe has no more yet); false when the file has
  // ended (or the run is to stop) and none was added. ReadError when the file cannot be read on; the
  // records found before that point are handed out first, by the call
  // that finds it.
  bool read(RawRecords& out, std::size_t most);

  // Lets go of the bytes read ahead where the source can read them again
  // (a regular file), so that an input waiting for its turn holds no
  // block; a pipe keeps them.
  void release();

  // The last read stopped because the run is to stop.
  bool interrupted() const { return interrupted_; }
  // Bytes of the file taken so far (for the progress bar).
  std::uint64_t consumed() const { return consumed_ - (end_ - at_); }
  ByteSource& source() { return *source_; }

 private:
  bool fill();  // the next block; false at the end of the file or when interrupted

  std::unique_ptr<ByteSource> source_;
  std::string name_;
  std::unique_ptr<char[]> block_;
  std::size_t at_ = 0, end_ = 0;  // unread part of block_
  bool started_ = false;          // the byte order mark has been looked for
  bool ended_ = false;
  bool interrupted_ = false;
  std::uint64_t consumed_ = 0;    // bytes read from the source
  long rows_ = 0;
  std::string record_;  // the record being found
  bool quoted_ = false; // inside quotes at the end of record_
  bool skipping_ = false;  // the record is beyond the limit: its bytes are dropped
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

// The separator of a file from its header line: of ',' ';' and tab, the one
// found most often outside quotes (a comma where none is, or on a tie).
char finddelimiter(std::string_view header);
// "a comma", "a semicolon", "a tab": for messages.
std::string delimitername(char d);

// Splits records into fields; one per thread.
class FieldReader {
 public:
  // direct: a record without quotes or line breaks is split at its
  // separators here, as libcsv splits it, without the parser's per-byte
  // calls (false: every record through libcsv, for the tests).
  explicit FieldReader(char delimiter = ',', bool direct = true);
  ~FieldReader();
  FieldReader(const FieldReader&) = delete;
  FieldReader& operator=(const FieldReader&) = delete;

  // The separator of the records split from now on.
  void delimiter(char d);

  // The fields of one record (replacing out's); false and the reason when
  // its quoting breaks the rules.
  bool split(std::string_view record, Fields& out, std::string& why);
  // The last record split had no quoting: its fields joined by the
  // separator are the record itself.
  bool plain() const { return plain_; }

 private:
  void start();
  csv_parser* parser_;
  char delimiter_;
  bool direct_;
  bool plain_ = false;
};

// Every field blank: a row of empty cells, as a spreadsheet writes below
// its data.
bool blankrecord(const Fields& f);

}  // namespace korva::batch
