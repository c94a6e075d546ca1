// Opening the inputs: one open each, the header read from it, the reader
// kept; the separator found; columns that look like fields said.
#include "inputfiles.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "output.h"
#include "signals.h"
#include "views/table/table.h"

namespace korva::batch {

namespace {

// A descriptor as a reader's source: a regular file read by position (so
// that what was read ahead can be let go and read again), anything else
// (a pipe, a FIFO, a terminal) read as it comes, waiting for the bytes
// or for a signal, whichever comes first.
class FdSource final : public ByteSource {
 public:
  // A seekable file is read from `start` bytes in (standard input may come
  // positioned past a part another program read); offsets are from there.
  FdSource(int fd, bool owned, bool seekable, std::uint64_t start, std::string name)
      : fd_(fd), owned_(owned), seekable_(seekable), start_(start), offset_(start),
        name_(std::move(name)) {}
  ~FdSource() override {
    if (owned_) ::close(fd_);
  }

  std::size_t read(char* buf, std::size_t n) override {
    for (;;) {
      if (caughtsignal() != 0) return kInterrupted;
      ssize_t got = 0;
      if (seekable_) {
        got = ::pread(fd_, buf, n, static_cast<off_t>(offset_));
      } else {
        pollfd waits[2] = {{fd_, POLLIN, 0}, {stopfd(), POLLIN, 0}};
        if (::poll(waits, waits[1].fd >= 0 ? 2 : 1, -1) < 0) {
          if (errno == EINTR) continue;
          fail(errno);
        }
        if (waits[1].revents != 0) return kInterrupted;
        got = ::read(fd_, buf, n);
      }
      if (got < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        fail(errno);
      }
      offset_ += static_cast<std::uint64_t>(got);
      return static_cast<std::size_t>(got);
    }
  }

  bool stalled() override {
    if (seekable_) return false;
    pollfd wait{fd_, POLLIN, 0};
    return ::poll(&wait, 1, 0) == 0;
  }

  bool seek(std::uint64_t offset) override {
    if (!seekable_) return false;
    offset_ = start_ + offset;
    return true;
  }

  int fd() const { return fd_; }
  // Where the file's byte `offset` (counted from the start) stands in it.
  std::uint64_t at(std::uint64_t offset) const { return start_ + offset; }

 private:
  [[noreturn]] void fail(int e) const {
    throw ReadError(name_ + " cannot be read: " + std::strerror(e));
  }

  int fd_;
  bool owned_;
  bool seekable_;
  std::uint64_t start_;
  std::uint64_t offset_;
  std::string name_;
};

// Near misses said of one file; the rest are counted.
constexpr std::size_t kNearMisses = 10;

// The names a column could be meant as.
constexpr std::array<std::string_view, 3> kRoles{"module", "partitioning", "mass_transfer"};

// The symbols of the models' groups (lower case), and the field each is.
constexpr std::pair<std::string_view, Field> kSymbols[] = {
    {"d", Field::diffusivity},
    {"ds", Field::phase_diffusivity},
    {"k", Field::partition_coefficient},
    {"km", Field::mass_transfer_coefficient},
    {"l", Field::thickness},
    {"t", Field::time_hours},
    {"time", Field::time_hours},
    {"hours", Field::time_hours},
    {"c0", Field::initial_concentration},
    {"cp0", Field::initial_concentration},
    {"mw", Field::molecular_weight},
    {"title", Field::run_title},
};

// Lower case, runs of blanks, '-' and '.' as one '_', no blanks around.
std::string normalized(std::string_view s) {
  s = trimmed(s);
  std::string out;
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    const bool sep = c == ' ' || c == '\t' || c == '-' || c == '.' || c == '_';
    if (sep) {
      if (!out.empty() && out.back() != '_') out += '_';
    } else {
      out += static_cast<char>(std::tolower(u));
    }
  }
  return out;
}

// Edits (insert, delete, replace) from a to b, counted up to most + 1.
std::size_t editdistance(std::string_view a, std::string_view b, std::size_t most) {
  if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > most) return most + 1;
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

template <class F>
void eachname(F&& f) {
  for (int i = 0; i < kFieldCount; ++i) f(fieldname(static_cast<Field>(i)));
  for (std::string_view r : kRoles) f(r);
}

bool isdigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == '-';
  });
}

// What is said of the header's columns: near misses as warnings; with
// --strict, any column not known as an error (false).
bool lookatcolumns(Input& in, bool strict, std::string& why) {
  std::size_t said = 0;
  for (const Column& c : in.header.columns) {
    if (c.role != Role::other || knowncolumn(c.name)) continue;
    const auto near = nearfield(c.name);
    std::string text = in.name + ": column \"" + c.name + "\" is not a field";
    if (near) text += "; did you mean \"" + std::string(*near) + "\"?";
    if (strict) {
      why = text + " (--strict refuses every column that is none of the fields; "
                   "korva-batch --help lists them)";
      return false;
    }
    if (near && ++said <= kNearMisses)
      in.notes.push_back(text + " It is carried through unchanged");
  }
  if (said > kNearMisses)
    in.notes.push_back(in.name + ": " + std::to_string(said - kNearMisses) +
                       " more columns like these");
  return true;
}

bool opencsv(Input& in, const OpenSettings& s, std::span<const Input> before, std::string& why) {
  int fd = 0;
  if (in.path != "-") {
    fd = ::open(in.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      why = in.name + " cannot be opened: " +
            (errno == EINTR ? std::string("interrupted") : std::strerror(errno));
      return false;
    }
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = in.name + " cannot be opened: " + std::strerror(errno);
    if (fd != 0) ::close(fd);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    why = in.name + " is a folder, not a CSV file";
    ::close(fd);
    return false;
  }
  in.regular = S_ISREG(st.st_mode);
  in.dev = st.st_dev;
  in.ino = st.st_ino;
  // A stream is read once: two names of one pipe cannot both be read.
  for (const Input& other : before)
    if (!in.regular && !other.regular && !other.deck && other.dev == in.dev && other.ino == in.ino) {
      why = other.name + " and " + in.name + " are one stream, which can be read only once";
      if (fd != 0) ::close(fd);
      return false;
    }
  std::uint64_t start = 0;
  if (in.regular) {
    in.size = static_cast<std::uint64_t>(st.st_size);
    // Standard input may come positioned past a start another program read.
    if (fd == 0) {
      const off_t at = ::lseek(fd, 0, SEEK_CUR);
      start = at > 0 ? static_cast<std::uint64_t>(at) : 0;
      in.size -= std::min(in.size, start);
    }
  }
  in.reader = std::make_unique<RecordReader>(
      std::make_unique<FdSource>(fd, fd != 0, in.regular, start, in.name), in.name);
  try {
    RawRecords header;
    if (!in.reader->read(header, 1)) {
      why = in.reader->interrupted() ? in.name + " cannot be read: interrupted"
                                     : in.name + " is empty: it has no header row";
      return false;
    }
    if (header.toolong(0)) throw ReadError(in.name + " row 1 (the header): " + toolongtext());
    in.delimiter = s.delimiter ? *s.delimiter : finddelimiter(header.text(0));
    if (!s.delimiter && in.delimiter != ',')
      in.notes.push_back(in.name + ": fields separated by " + delimitername(in.delimiter) +
                         " (found in its header row)");
    FieldReader split(in.delimiter);
    Fields names;
    if (!split.split(header.text(0), names, why))
      throw ReadError(in.name + " row 1 (the header): " + why);
    in.header = readheader(names, in.name);
    // A separator given that the header row does not have, where it has another.
    if (const char likely = finddelimiter(header.text(0)); names.size() == 1 && likely != in.delimiter)
      in.notes.push_back(in.name + ": its header row has no " + delimitername(in.delimiter) +
                         ", so one column; are its fields separated by " + delimitername(likely) +
                         "?");
  } catch (const std::runtime_error& e) {  // ReadError, HeaderError
    why = e.what();
    return false;
  }
  // Waiting for its turn, a file holds no read-ahead block.
  in.reader->release();
  for (std::size_t i = 0; i < in.header.columns.size(); ++i) {
    const Column& c = in.header.columns[i];
    in.columns.push_back(c.name);
    if (c.role == Role::field && c.field == Field::time_hours) in.timecolumn = static_cast<int>(i);
  }
  // The legend's name of a row without a run title: its name, else its id.
  for (const char* legend : {"name", "id"})
    for (std::size_t i = 0; i < in.columns.size(); ++i)
      if (in.columns[i] == legend) in.legendcolumns.push_back(static_cast<int>(i));
  return lookatcolumns(in, s.strict, why);
}

}  // namespace

std::vector<std::string> deckcolumns(Module m) {
  std::vector<std::string> out;
  for (Field f : readlayout(m)) out.emplace_back(fieldname(f));
  if (m == Module::MG23) out.emplace_back(fieldname(Field::initial_concentration));
  return out;
}

bool knowncolumn(std::string_view name) {
  if (findfield(name) || name == "id" || name == "name") return true;
  if (std::find(kRoles.begin(), kRoles.end(), name) != kRoles.end()) return true;
  // The result columns of any run: a table read back in is replaced by them.
  table::ColumnOptions all;
  all.times = all.curve = true;
  static const std::vector<table::ResultColumn> results = table::resultcolumns(all);
  for (const auto& c : results)
    if (c.name == name) return true;
  constexpr std::string_view head = "time_to_", tail = "_hours", mass = "_mg_dm2";
  if (name.size() > head.size() + tail.size() && name.starts_with(head) && name.ends_with(tail)) {
    std::string_view value = name.substr(head.size(), name.size() - head.size() - tail.size());
    if (value.ends_with(mass)) value.remove_suffix(mass.size());
    return isdigits(value);
  }
  return false;
}

std::optional<std::string_view> nearfield(std::string_view column) {
  const std::string n = normalized(column);
  if (n.empty()) return std::nullopt;
  std::optional<std::string_view> found;
  eachname([&](std::string_view name) {
    if (!found && n == name) found = name;
  });
  if (found) return found;
  for (const auto& [symbol, field] : kSymbols)
    if (n == symbol) return fieldname(field);
  // A unit after the name ("thickness_cm", "phase_volume_m3"): the longest.
  eachname([&](std::string_view name) {
    if (n.size() > name.size() + 1 && n.starts_with(name) && n[name.size()] == '_' &&
        (!found || name.size() > found->size()))
      found = name;
  });
  if (found) return found;
  // A letter or two off, for names long enough to tell apart.
  std::size_t best = 3;
  eachname([&](std::string_view name) {
    const std::size_t most = name.size() >= 8 ? 2 : name.size() >= 4 ? 1 : 0;
    if (most == 0 || n.size() < 3) return;
    const std::size_t d = editdistance(n, name, most);
    if (d <= most && d < best) {
      best = d;
      found = name;
    }
  });
  return found;
}

bool openinput(Input& in, const OpenSettings& s, std::span<const Input> before, std::string& why) {
  if (!in.deck) return opencsv(in, s, before, why);
  if (auto m = findmodule(std::filesystem::path(in.path).stem().string())) in.module = *m;
  else if (s.module) in.module = *s.module;
  else {
    why = in.name + ": its name gives no module (MG23.INP ... MG29.INP); say which with --module";
    return false;
  }
  try {
    in.deckdata = std::make_shared<const Deck>(opendeck(in.path));
  } catch (const RunError& e) {
    why = e.what();
    return false;
  }
  struct stat st {};
  if (::stat(in.path.c_str(), &st) == 0) {
    in.size = static_cast<std::uint64_t>(st.st_size);
    in.regular = S_ISREG(st.st_mode);
    in.dev = st.st_dev;
    in.ino = st.st_ino;
  }
  in.columns = deckcolumns(in.module);
  return true;
}

std::uint64_t countscenarios(std::vector<Input>& inputs, std::uint64_t most) {
  std::uint64_t n = 0;
  FieldReader split;
  Fields fields;
  std::string why;
  for (Input& in : inputs) {
    if (in.deck) {
      ++n;
    } else if (in.regular && in.reader) {
      // The same open file, read by position from where the run will start.
      auto& source = static_cast<FdSource&>(in.reader->source());
      RecordReader peek(std::make_unique<FdSource>(source.fd(), false, true,
                                                   source.at(in.reader->consumed()), in.name),
                        in.name, false);
      split.delimiter(in.delimiter);
      RawRecords r;
      while (n <= most && peek.read(r, 1)) {
        if (r.toolong(0) || !split.split(r.text(0), fields, why) || !blankrecord(fields)) ++n;
        r.clear();
      }
    }
    if (n > most) break;
  }
  return n;
}

std::string titletext(std::string_view bytes) {
  bool utf8 = true;
  for (std::size_t i = 0; i < bytes.size() && utf8; ++i) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) continue;
    const std::size_t n = utf8length(bytes, i);
    if (n == 0) utf8 = false;
    else i += n - 1;
  }
  if (utf8) return std::string(bytes);
  std::string out;
  for (char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

}  // namespace korva::batch
