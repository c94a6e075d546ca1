// Finding records is a scan for line breaks and quotes (quotes only flip
// the state, so a doubled quote flips it twice); libcsv then reads each
// record's fields, with its default trimming of blanks turned off: a
// carried-through column must come out as it went in.
#include "csvread.h"

#include <csv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace korva::batch {

namespace {

void onfield(void* data, std::size_t n, void* fields) {
  static_cast<Fields*>(fields)->add(static_cast<const char*>(data), n);
}

int noblanks(unsigned char) { return 0; }

constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::size_t FileSource::read(char* buf, std::size_t n) {
  const std::size_t got = std::fread(buf, 1, n, file_);
  if (got == 0 && std::ferror(file_)) {
    const int e = errno;
    std::clearerr(file_);
    if (e == EINTR) return kInterrupted;  // a signal: the run decides whether to go on
    throw ReadError(name_ + " cannot be read: " + std::strerror(e));
  }
  return got;
}

std::size_t MemorySource::read(char* buf, std::size_t n) {
  const std::size_t got = std::min(n, bytes_.size() - at_);
  std::memcpy(buf, bytes_.data() + at_, got);
  at_ += got;
  return got;
}

bool MemorySource::seek(std::uint64_t offset) {
  if (offset > bytes_.size()) return false;
  at_ = static_cast<std::size_t>(offset);
  return true;
}

std::string toolongtext() {
  return "a record of more than " + std::to_string(kMaxRecordBytes >> 20) +
         " MB, beyond what one row may hold";
}

RecordReader::RecordReader(std::unique_ptr<ByteSource> source, std::string name, bool atstart)
    : source_(std::move(source)), name_(std::move(name)), started_(!atstart) {}

RecordReader::RecordReader(std::FILE* f, std::string name)
    : RecordReader(std::make_unique<FileSource>(f, name), name) {}

void RecordReader::release() {
  if (at_ == end_ || source_->seek(consumed())) {
    consumed_ -= end_ - at_;
    at_ = end_ = 0;
    block_.reset();
  }
}

bool RecordReader::fill() {
  // Not cleared: only what the source writes is read.
  if (!block_) block_.reset(new char[kReadBlock]);
  at_ = 0;
  end_ = 0;
  const std::size_t got = source_->read(block_.get(), kReadBlock);
  if (got == ByteSource::kInterrupted) {
    interrupted_ = true;
    return false;
  }
  interrupted_ = false;
  if (got == 0) {
    ended_ = true;
    return false;
  }
  end_ = got;
  consumed_ += got;
  if (!started_) {
    started_ = true;
    if (end_ >= 3 && std::memcmp(block_.get(), kByteOrderMark, 3) == 0) at_ = 3;
  }
  return true;
}

bool RecordReader::read(RawRecords& out, std::size_t most) {
  if (!broken_.empty()) throw ReadError(broken_);
  const std::size_t before = out.size();
  auto finish = [&](std::string_view rec) {
    if (!rec.empty() && rec.back() == '\r') rec.remove_suffix(1);
    if (!rec.empty()) out.add(rec, ++rows_);
  };
  while (out.size() - before < most) {
    // Rows from a slow pipe go on as they come.
    if (at_ == end_ && !ended_ && out.size() > before && source_->stalled()) break;
    if (at_ == end_ && (ended_ || !fill())) {
      if (!ended_) break;  // interrupted
      if (skipping_) out.add({}, ++rows_, true);
      else if (!record_.empty()) finish(record_);  // no line end after the last record
      record_.clear();
      skipping_ = false;
      break;
    }
    const char* p = block_.get() + at_;
    const char* e = block_.get() + end_;
    // Up to the next line break: it ends the record unless quotes are open.
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(e - p)));
    const char* stop = nl ? nl : e;
    if (std::count(p, stop, '"') % 2) quoted_ = !quoted_;
    at_ = static_cast<std::size_t>((nl ? nl + 1 : e) - block_.get());
    if (nl && !quoted_) {
      if (skipping_ || record_.size() + static_cast<std::size_t>(nl - p) > kMaxRecordBytes) {
        out.add({}, ++rows_, true);
        skipping_ = false;
        std::string().swap(record_);
      } else if (record_.empty()) {
        finish(std::string_view(p, static_cast<std::size_t>(nl - p)));
      } else {
        record_.append(p, nl);
        finish(record_);
        record_.clear();
      }
      continue;
    }
    if (skipping_) continue;
    record_.append(p, nl ? nl + 1 : e);
    if (record_.size() <= kMaxRecordBytes) continue;
    if (!quoted_) {
      // Too long to be a row, but where it ends is known: its bytes are
      // dropped up to that line break, the row is an error, the file goes on.
      skipping_ = true;
      std::string().swap(record_);
      continue;
    }
    broken_ = name_ + " row " + std::to_string(rows_ + 1) + ": a record of more than " +
              std::to_string(kMaxRecordBytes >> 20) +
              " MB with a quote open, so a quote that is never closed (or a quoted field "
              "beyond what one row may hold); the file is not read on";
    std::string().swap(record_);
    // The whole records before it go out first; the next call says why.
    if (out.size() > before) return true;
    throw ReadError(broken_);
  }
  return out.size() > before;
}

char finddelimiter(std::string_view header) {
  std::size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (char c : header) {
    if (c == '"') quoted = !quoted;
    else if (quoted) continue;
    else if (c == ',') ++commas;
    else if (c == ';') ++semicolons;
    else if (c == '\t') ++tabs;
  }
  if (semicolons > commas && semicolons >= tabs) return ';';
  if (tabs > commas && tabs > semicolons) return '\t';
  return ',';
}

std::string delimitername(char d) {
  switch (d) {
    case ',': return "a comma";
    case ';': return "a semicolon";
    case '\t': return "a tab";
    default: return std::string("\"") + d + "\"";
  }
}

FieldReader::FieldReader(char delimiter, bool direct)
    : parser_(new csv_parser), delimiter_(delimiter), direct_(direct) {
  start();
}

void FieldReader::start() {
  if (csv_init(parser_, CSV_STRICT | CSV_STRICT_FINI) != 0) {
    delete parser_;
    throw std::runtime_error("cannot start the CSV reader");
  }
  csv_set_space_func(parser_, noblanks);
  csv_set_delim(parser_, static_cast<unsigned char>(delimiter_));
}

void FieldReader::delimiter(char d) {
  if (d == delimiter_) return;
  delimiter_ = d;
  csv_set_delim(parser_, static_cast<unsigned char>(d));
}

FieldReader::~FieldReader() {
  csv_free(parser_);
  delete parser_;
}

bool FieldReader::split(std::string_view record, Fields& out, std::string& why) {
  out.clear();
  plain_ = false;
  if (direct_) {
    // Without quoting to read, the cells between the separators (an empty
    // record has none), each found by memchr.
    if (record.empty()) return true;
    const char* cell = record.data();
    const std::size_t n = record.size();
    if (!std::memchr(cell, '"', n) && !std::memchr(cell, '\r', n) && !std::memchr(cell, '\n', n)) {
      const char* const end = cell + n;
      for (;;) {
        const auto* d = static_cast<const char*>(
            std::memchr(cell, delimiter_, static_cast<std::size_t>(end - cell)));
        if (!d) break;
        out.add(cell, static_cast<std::size_t>(d - cell));
        cell = d + 1;
      }
      out.add(cell, static_cast<std::size_t>(end - cell));
      plain_ = true;
      return true;
    }
  }
  bool ok = csv_parse(parser_, record.data(), record.size(), onfield, nullptr, &out) ==
            record.size();
  // csv_fini ends the last field and makes the parser ready for the next.
  if (ok) ok = csv_fini(parser_, onfield, nullptr, &out) == 0 && csv_error(parser_) == 0;
  if (ok) return true;
  why = std::count(record.begin(), record.end(), '"') % 2
            ? "a quote that is never closed, or a quote inside a field that is not quoted"
            : "a quote inside a field that is not quoted, or text after a closing quote";
  out.clear();
  // After an error the parser's state is not to be trusted: a fresh one.
  csv_free(parser_);
  start();
  return false;
}

bool blankrecord(const Fields& f) {
  for (std::size_t i = 0; i < f.size(); ++i)
    if (!trimmed(f[i]).empty()) return false;
  return true;
}

}  // namespace korva::batch
