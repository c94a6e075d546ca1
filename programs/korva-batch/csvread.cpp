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

}  // namespace

RecordReader::RecordReader(std::FILE* f, std::string name)
    : file_(f), name_(std::move(name)), block_(kReadBlock) {}

bool RecordReader::fill() {
  at_ = 0;
  end_ = std::fread(block_.data(), 1, block_.size(), file_);
  if (end_ == 0) {
    if (std::ferror(file_)) {
      const int e = errno;
      std::clearerr(file_);
      if (e == EINTR) return false;  // a signal: the run decides whether to go on
      throw ReadError(name_ + " cannot be read: " + std::strerror(e));
    }
    ended_ = true;
    return false;
  }
  consumed_ += end_;
  if (!started_) {
    started_ = true;
    if (end_ >= 3 && std::memcmp(block_.data(), "\xEF\xBB\xBF", 3) == 0) at_ = 3;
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
    if (at_ == end_ && (ended_ || !fill())) {
      if (!ended_) break;  // interrupted
      if (!record_.empty()) finish(record_);  // no line end after the last record
      record_.clear();
      break;
    }
    const char* p = block_.data() + at_;
    const char* e = block_.data() + end_;
    // Up to the next line break: it ends the record unless quotes are open.
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(e - p)));
    const char* stop = nl ? nl : e;
    if (std::count(p, stop, '"') % 2) quoted_ = !quoted_;
    if (nl && !quoted_) {
      if (record_.empty()) {
        finish(std::string_view(p, static_cast<std::size_t>(nl - p)));
      } else {
        record_.append(p, nl);
        finish(record_);
        record_.clear();
      }
    } else {
      record_.append(p, nl ? nl + 1 : e);
      if (record_.size() > kMaxRecordBytes) {
        broken_ = name_ + " row " + std::to_string(rows_ + 1) + ": a record of more than " +
                  std::to_string(kMaxRecordBytes >> 20) + " MB, so a quote that is never closed";
        // The whole records before it go out first; the next call says why.
        if (out.size() > before) return true;
        throw ReadError(broken_);
      }
    }
    at_ = static_cast<std::size_t>((nl ? nl + 1 : e) - block_.data());
  }
  return out.size() > before;
}

FieldReader::FieldReader() : parser_(new csv_parser) { start(); }

void FieldReader::start() {
  if (csv_init(parser_, CSV_STRICT | CSV_STRICT_FINI) != 0) {
    delete parser_;
    throw std::runtime_error("cannot start the CSV reader");
  }
  csv_set_space_func(parser_, noblanks);
}

FieldReader::~FieldReader() {
  csv_free(parser_);
  delete parser_;
}

bool FieldReader::split(std::string_view record, Fields& out, std::string& why) {
  out.clear();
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

}  // namespace korva::batch
