// Shared core helpers, the common listing sections and the module run.
#include "evaluation/frame.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>

namespace korva {

namespace {

std::string_view categorytext(std::int32_t code, bool undefined) {
  switch (code) {
    case 0: return undefined ? "  UNDEFINED       " : "";
    case 1: return "  SILICONE RUBBER ";
    case 2: return "  NATURAL  RUBBER ";
    case 3: return "  LDPE            ";
    case 4: return "  HDPE            ";
    case 5: return "  POLYSTYRENE     ";
    case 6: return "  PVC(UNPLASTICIZED)";
    default: return "";
  }
}

void writereport(Listing& l, const std::string& what) {
  emptyline(l);
  textline(l, "ERROR: " + what);
}

bool isdigit(char c) { return c >= '0' && c <= '9'; }

// Writes the whole text to a new file beside `name`, then puts it in place
// of `name` in one step. On failure nothing of it is left, and neither is
// an older file of that name, which would pass for this run's. Returns ""
// or the reason.
std::string replacefile(const std::string& name, std::string_view text) {
  const std::string temp = name + "." + std::to_string(::getpid()) + ".new";
  const int fd = ::open(temp.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        0666);
  if (fd < 0) {
    const std::string why = std::strerror(errno);
    std::remove(name.c_str());
    return name + " cannot be created: " + why;
  }
  std::string why;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      why = std::strerror(errno);
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && why.empty()) why = std::strerror(errno);
  if (why.empty() && std::rename(temp.c_str(), name.c_str()) != 0)
    why = std::strerror(errno);
  if (why.empty()) return "";
  std::remove(temp.c_str());
  std::remove(name.c_str());
  return name + " could not be written: " + why;
}

}  // namespace

void fail(Module m, const std::string& what) {
  throw RunError(deckname(m) + " " + what);
}

std::vector<int> citedlines(std::string_view s) {
  // After the deck name: "line N" or "lines" and a list of numbers and
  // ranges joined by ",", "and" or "-", up to the first ':'.
  std::vector<int> out;
  const auto at = s.find(" line");
  if (at == std::string_view::npos) return out;
  const auto colon = s.find(':', at);
  if (colon == std::string_view::npos) return out;
  s = s.substr(at, colon - at);
  std::size_t i = 0;
  int pending = -1;  // start of a range "a-b"
  while (i < s.size()) {
    if (isdigit(s[i])) {
      int n = 0;
      while (i < s.size() && isdigit(s[i])) n = n * 10 + (s[i++] - '0');
      if (pending >= 0) {
        for (int k = pending + 1; k <= n; ++k) out.push_back(k);
        pending = -1;
      } else {
        out.push_back(n);
      }
      if (i < s.size() && s[i] == '-') {
        pending = n;
        ++i;
      }
    } else {
      ++i;
    }
  }
  return out;
}

std::string linestext(std::vector<int> lines) {
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  std::vector<std::string> parts;
  for (std::size_t i = 0; i < lines.size();) {
    std::size_t j = i;
    while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1) ++j;
    if (j - i >= 2) {
      parts.push_back(std::to_string(lines[i]) + "-" + std::to_string(lines[j]));
    } else {
      for (std::size_t k = i; k <= j; ++k) parts.push_back(std::to_string(lines[k]));
    }
    i = j + 1;
  }
  if (parts.empty()) return "";
  const bool one = lines.size() == 1;
  std::string out = one ? "line " : "lines ";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += i + 1 == parts.size() ? " and " : ", ";
    out += parts[i];
  }
  return out;
}

std::string fieldlines(Module m, std::span<const Field> fields) {
  std::vector<int> lines;
  for (Field f : fields)
    if (const int n = deckline(m, f)) lines.push_back(n);
  return linestext(lines);
}

std::string fieldlines(Module m, std::initializer_list<Field> fields) {
  return fieldlines(m, std::span<const Field>(fields.begin(), fields.size()));
}

std::string modellines(Module m) {
  using F = Field;
  // TAU's lines (D as given, time, thickness and the sides that make l),
  // then those of the model's other values.
  auto with = [m](std::initializer_list<Field> more) {
    std::vector<Field> f{F::diffusivity, F::time_hours, F::thickness,
                         F::sides};
    f.insert(f.end(), more);
    return fieldlines(m, f);
  };
  switch (m) {
    case Module::MG23:
      return with({});
    case Module::MG26:
      return with({F::phase_volume, F::surface_area, F::partition_coefficient});
    case Module::MG20:
      return with({F::partition_coefficient, F::mass_transfer_coefficient});
    case Module::MG17:
      return with({F::phase_volume, F::surface_area, F::partition_coefficient,
                   F::mass_transfer_coefficient});
    case Module::MG31:
      return with({F::partition_coefficient, F::phase_diffusivity});
    case Module::MG29:
      return with({F::phase_volume, F::surface_area, F::partition_coefficient,
                   F::phase_diffusivity});
  }
  return "";
}

double shown(double v) {
  fmtvalue(v);  // throws for a value that is not a number
  return v;
}

double computetau(Module m, const Inputs& in, double d) {
  // The message is made only on failure: a curve computes TAU per time.
  auto positive = [m](double v, const char* where) {
    if (!(v > 0))
      fail(m, std::string(where) + " " + fmttrim(v) +
                  " is not greater than 0, so TAU cannot be computed");
  };
  positive(in.thickness, "line 6: the thickness");
  positive(in.time_hours, "line 5: the time");
  if (in.diffusivity != 0) {
    positive(d, "line 4: the diffusion coefficient");
  } else if (!(d > 0)) {  // the estimate underflowed
    fail(m, "line 3: the molecular weight " + fmttrim(in.molecular_weight) +
                " gives an estimated diffusion coefficient of " + fmttrim(d) +
                ", so TAU cannot be computed");
  }
  const double tau = d * in.seconds() / in.length() / in.length();
  // Only hand-edited extremes overflow or underflow. A TAU rounded to 0
  // would be summed as no time at all (MG26 then printed ALPHA as FM).
  if (!(tau > 0) || !std::isfinite(tau)) {
    // The lines TAU comes from: D as given or those of its estimate, the
    // time, the thickness and the sides that make l.
    using F = Field;
    const std::string lines =
        in.diffusivity != 0
            ? fieldlines(m, {F::diffusivity, F::time_hours, F::thickness,
                             F::sides})
            : fieldlines(m, {F::polymer_type, F::molecular_weight,
                             F::time_hours, F::thickness, F::sides});
    fail(m, lines + ": TAU = D*t/l^2 is " +
                (tau > 0 ? "beyond" : "below") + " the range of numbers");
  }
  return tau;
}

void writecommoninputs(Listing& l, const Inputs& in, const CommonWording& w) {
  std::string title = in.title;
  title.resize(72, ' ');
  textline(l, title);
  emptyline(l);
  emptyline(l);
  textline(l, "** INPUT PARAMETERS **");
  emptyline(l);
  if (auto t = categorytext(in.polymer_type, w.undefined_category); !t.empty())
    choiceline(l, "POLYMER CATEGORY:", t);
  if (in.molecular_weight != 0)
    valueline(l, "MOLECULAR WEIGHT OF ADDITIVE", in.molecular_weight);
  valueline(l, "TIME  (HRS)", in.time_hours);
  valueline(l, "TOTAL POLYMER SHEET THICKNESS  (CM)", in.thickness);
  if (in.diffusivity != 0) valueline(l, w.diffusivity_label, in.diffusivity);
}

void writesides(Listing& l, const Inputs& in) {
  if (in.sides == 1) choiceline(l, "DIFFUSION SPECIFIED AS", "  ONE-SIDED");
  if (in.sides == 2) choiceline(l, "DIFFUSION SPECIFIED AS", "  TWO-SIDED");
}

void writeoutputheader(Listing& l, Module m) {
  emptyline(l);
  emptyline(l);
  textline(l, "** OUTPUT VALUES (MODULE: EQUATION " +
                  std::to_string(equationnumber(m)) + ") **");
  emptyline(l);
}

void writecategorystop(Listing& l) {
  emptyline(l);
  textline(l, "PROGRAM STOP. INPUT ERROR. FOR A USER-SPECIFIED");
  textline(l, "POLYMER CLASS, THE DIFFUSION COEFFICIENT OF    ");
  textline(l, "ADDITIVE IN POLYMER MUST BE A NON-ZERO VALUE.  ");
}

void writediffusivityestimate(Listing& l, const std::optional<double>& d) {
  if (d) valueline(l, "ESTD. DIFFUSION COEFFICIENT IN POLYMER (CM2/S)", *d);
}

void writepartitionestimate(Listing& l, const Result& r) {
  if (r.water_saturation_estimate)
    valueline(l, "ESTD. SATUR. CONC. OF MIGRANT IN WATER (G/CM3)",
              *r.water_saturation_estimate);
  if (r.phase_saturation_zero) {
    textline(l, "SATURATION CONCENTRATION IN EXTERNAL PHASE SPECIFIED");
    textline(l, "AS 0.0 G/CM3. RECHECK INPUT.");
  }
  if (r.air_saturation_estimate)
    valueline(l, "ESTD. SATUR. CONC. OF MIGRANT IN AIR (G/CM3)",
              *r.air_saturation_estimate);
  if (r.partition_estimate)
    valueline(l, "ESTIMATED PARTITION COEFFICIENT", *r.partition_estimate);
}

void writeadvice(Listing& l) {
  emptyline(l);
  textline(l, "NOTE: GIVEN THE ABOVE INPUT AND THE ESTIMATED");
  textline(l, "TAU VALUE, MIGRATION IS VERY CLOSE TO ZERO {<1.0E-04}.");
  emptyline(l);
  textline(l, "RECOMMENDATION: INCREASE EXPOSURE TIME, INCREASE     ");
  textline(l, "MIGRANT-POLYMER DIFFUSION COEFFICIENT, OR REDUCE POLYMER");
  textline(l, "THICKNESS, AND RE-RUN SCENARIO.");
  emptyline(l);
}

void writeresult(Listing& l, double fm) {
  valueline(l, "FRACTION MIGRATED", fm);
}

void writefraction(Listing& l, const Fm& fm, bool always_result) {
  const bool advice = fm.advice();
  if (advice) writeadvice(l);
  if (!advice || always_result) writeresult(l, fm.printed);
}

void writefailures(Listing& l, const Fm& fm, std::string_view failure) {
  for (std::int32_t n : fm.failed) freeline(l, failure, n);
}

std::string_view phasetext(std::int32_t code) {
  switch (code) {
    case 1: return "  AIR";
    case 2: return "  WATER";
    case 3: return "  SOLID";
    default: return "";
  }
}

std::string_view solidtext(std::int32_t code) {
  switch (code) {
    case 1: return "  SILICONE RUBBER";
    case 2: return "  NATURAL RUBBER";
    case 3: return "  LDPE";
    case 4: return "  HDPE";
    case 5: return "  POLYSTYRENE";
    case 6: return "  PVC(UNPLASTICIZED)";
    default: return "";
  }
}

Inputs readinputs(Module m, Deck& d) {
  Inputs in;
  for (Field f : readlayout(m)) {
    switch (fieldkind(f)) {
      case Kind::text: in.title = readtitle(d); break;
      case Kind::code: in.*codemember(f) = readint(d); break;
      case Kind::real: in.*realmember(f) = readreal(d); break;
    }
  }
  return in;
}

std::string listingtext(const Inputs& in, const Result& r, View view) {
  Listing l;
  view(in, r, l);
  if (r.error) writereport(l, r.error->message);
  return std::move(l.text);
}

namespace {

// The listing and report of a run from deck text already in hand (or the
// report of a deck that could not be had).
int run(Module m, Deck* d, const std::string& deckerror, Evaluate evaluate,
        View view, std::string& listing, std::string& report) {
  if (!d) {
    report = deckerror;
  } else {
    try {
      const Inputs in = readinputs(m, *d);
      const Result r = evaluate(in);
      if (r.error) report = r.error->message;
      listing = listingtext(in, r, view);
      return r.error ? 1 : 0;
    } catch (const RunError& e) {
      report = e.what();
    }
  }
  Listing l;
  writereport(l, report);
  listing = std::move(l.text);
  return 1;
}

}  // namespace

int runtext(Module m, std::string_view deck, Evaluate evaluate, View view,
            std::string& listing, std::string* report) {
  Deck d = deckfromtext(deckname(m), deck);
  std::string why;
  const int status = run(m, &d, "", evaluate, view, listing, why);
  if (report) *report = why;
  return status;
}

int runmodule(Module m, Evaluate evaluate, View view) {
  // A full disk or a file-size limit must fail a write with its reason,
  // not end the program before it can say so.
  std::signal(SIGXFSZ, SIG_IGN);
  std::string listing, report, deckerror;
  Deck deck;
  Deck* d = nullptr;
  try {
    deck = opendeck(deckname(m));
    d = &deck;
  } catch (const RunError& e) {
    deckerror = e.what();
  }
  int status = run(m, d, deckerror, evaluate, view, listing, report);
  if (!report.empty()) std::fprintf(stderr, "ERROR: %s\n", report.c_str());
  if (const std::string why = replacefile(listingname(m), listing);
      !why.empty()) {
    std::fprintf(stderr, "ERROR: %s\n", why.c_str());
    status = 1;
  }
  return status;
}

}  // namespace korva
