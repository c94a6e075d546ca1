// libcsv in strict mode, with its default trimming of blanks turned off:
// a carried-through column must come out as it went in.
#include "csvread.h"

#include <csv.h>

#include <cerrno>
#include <cstring>

namespace korva::batch {

namespace {

constexpr std::size_t kBlock = 1 << 16;

// A field with no data still goes on to record an end, so an empty field keeps its place in the
// record.
void onfield(void* data, std::size_t n, void* self) {
  static_cast<CsvReader*>(self)->field(static_cast<const char*>(data), n);
}

void onrecord(int, void* self) { static_cast<CsvReader*>(self)->endrecord(); }

int noblanks(unsigned char) { return 0; }

}  // namespace

// The ends count from the start of this record's text, so each is shifted by the length already
// held: with 10 bytes stored, ends 3 and 5 become 13 and 15.
void Records::add(std::string_view text, const std::vector<std::size_t>& ends, long row) {
  const std::size_t base = text_.size();
  text_.append(text);
  for (std::size_t e : ends) fieldends_.push_back(base + e);
  recordends_.push_back(fieldends_.size());
  rows_.push_back(row);
}

void Records::clear() {
  text_.clear();
  fieldends_.clear();
  recordends_.clear();
  rows_.clear();
}

CsvReader::CsvReader(std::FILE* f, std::string name)
    : file_(f), name_(std::move(name)), parser_(new csv_parser), block_(kBlock) {
  if (csv_init(parser_, CSV_STRICT | CSV_STRICT_FINI) != 0) {
    // The destructor does not run for an object whose constructor throws, so the parser is freed
    // here.
    delete parser_;
    throw ReadError(name_ + ": cannot start the CSV reader");
  }
  csv_set_space_func(parser_, noblanks);
}

CsvReader::~CsvReader() {
  csv_free(parser_);
  delete parser_;
}

void CsvReader::field(const char* data, std::size_t n) {
  if (data) current_.append(data, n);
  currentends_.push_back(current_.size());
}

void CsvReader::endrecord() {
  // Counted before the record is handed over, which makes the header row 1.
  ++rows_;
  out_->add(current_, currentends_, rows_);
  current_.clear();
  currentends_.clear();
}

void CsvReader::fail(const std::string& why) const {
  throw ReadError(name_ + " row " + std::to_string(rows_ + 1) + ": " + why);
}

bool CsvReader::read(Records& out, std::size_t most) {
  out_ = &out;
  const std::size_t before = out.size();
  // The limit is looked at only between blocks, so a block's records are all added even when they
  // go past `most`. A record cut by the block's end waits in current_.
  while (!ended_ && out.size() - before < most) {
    std::size_t n = std::fread(block_.data(), 1, block_.size(), file_);
    if (n == 0) {
      if (std::ferror(file_)) {
        // Saved first, since clearerr may change errno; clearing lets a later call try the file
        // again.
        const int e = errno;
        std::clearerr(file_);
        if (e == EINTR) return out.size() > before;  // a signal: the caller decides
        throw ReadError(name_ + " cannot be read: " + std::strerror(e));
      }
      ended_ = true;
      // Delivers a last record that has no line end, so out can still grow here.
      csv_fini(parser_, onfield, onrecord, this);
      if (csv_error(parser_) == CSV_EPARSE) fail("a quoted field is not closed");
      break;
    }
    const char* p = block_.data();
    // Counted before the byte order mark is cut off, so its 3 bytes are included.
    consumed_ += n;
    if (!started_) {
      started_ = true;
      if (n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) {
        p += 3;
        n -= 3;
      }
    }
    if (csv_parse(parser_, p, n, onfield, onrecord, this) != n) {
      if (csv_error(parser_) == CSV_EPARSE)
        fail("a quote inside a field that is not quoted, or text after a closing quote");
      fail(csv_strerror(csv_error(parser_)));
    }
  }
  return out.size() > before;
}

}  // namespace korva::batch
