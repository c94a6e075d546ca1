// Reading a temperature history: "hours@celsius;hours@celsius;...".
#include "inputs/history.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace korva {

namespace {

// Turns the text form of a temperature history into checked steps and back, and finds the step a
// given hour falls in. parsehistory() cuts the text at each ';', passes both sides of the '@'
// through number(), and returns either the full history or the first problem met, tagged with its
// step. The steps vector is the only state: hours() and at() walk it from the start, and
// historytext() writes it in the same form.
std::string_view trim(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// A whole finite number, or nothing.
bool number(std::string_view s, double& out) {
  s = trim(s);
  if (s.empty()) return false;
  // std::from_chars takes a leading minus but no leading plus, so "+25" has to lose its sign
  // first.
  if (s.front() == '+') s.remove_prefix(1);
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The end check refuses trailing text such as "2h", which from_chars would read as 2; isfinite
  // refuses "inf" and "nan", which from_chars accepts.
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

Problem problem(int step, std::string why) {
  return Problem{std::string(kHistoryField), step, std::move(why)};
}

std::string quoted(std::string_view s) {
  std::string q;
  q.reserve(s.size() + 2);
  q += '"';
  q += s;
  q += '"';
  return q;
}

}  // namespace

double TemperatureHistory::hours() const {
  double total = 0;
  for (const Step& s : steps) total += s.hours;
  return total;
}

TemperatureHistory::Place TemperatureHistory::at(double h) const {
  Place p;
  double start = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    p.step = static_cast<int>(i);
    p.into = h - start;
    // With 2@95;4380@25, hour 2 gives step 0 with 2 h spent, and hour 3 gives step 1 with 1 h
    // spent.
    if (h <= start + steps[i].hours) return p;
    start += steps[i].hours;
  }
  // Past the end, p still holds the last step and its hours run on: hour 5000 of 2@95;4380@25
  // gives step 1 with 4998 h. With no steps it is step 0 and 0 h.
  return p;
}

Checked<TemperatureHistory> parsehistory(std::string_view text) {
  using Result = Checked<TemperatureHistory>;
  TemperatureHistory h;
  if (trim(text).empty())
    return Result::fail(problem(0, "the history is empty; write steps as "
                                   "hours@celsius joined by ';', e.g. 2@95;4380@25"));
  int n = 0;
  // The bound is <=, so that a ';' at the very end still yields one more, empty part: "2@95;"
  // fails at step 2 instead of passing as one step.
  for (std::size_t from = 0; from <= text.size();) {
    const std::size_t cut = text.find(';', from);
    const std::string_view part =
        text.substr(from, cut == std::string_view::npos ? text.npos : cut - from);
    // One past the size ends the loop after the last part; the size itself would start another,
    // empty one.
    from = cut == std::string_view::npos ? text.size() + 1 : cut + 1;
    ++n;
    if (n > kMaxHistorySteps)
      return Result::fail(problem(n, "more than " + std::to_string(kMaxHistorySteps) +
                                         " steps"));
    const std::string_view step = trim(part);
    const std::size_t at = step.find('@');
    if (step.empty())
      return Result::fail(problem(n, "step " + std::to_string(n) +
                                         " is empty (two ';' in a row, or one at an end)"));
    if (at == std::string_view::npos || step.find('@', at + 1) != std::string_view::npos)
      return Result::fail(problem(n, "step " + std::to_string(n) + " " + quoted(step) +
                                         " is not hours@celsius"));
    Step s;
    if (!number(step.substr(0, at), s.hours))
      return Result::fail(problem(n, "step " + std::to_string(n) + ": the hours " +
                                         quoted(trim(step.substr(0, at))) +
                                         " are not a number"));
    if (!number(step.substr(at + 1), s.temperature_c))
      return Result::fail(problem(n, "step " + std::to_string(n) + ": the temperature " +
                                         quoted(trim(step.substr(at + 1))) +
                                         " is not a number"));
    if (!(s.hours > 0))
      return Result::fail(problem(n, "step " + std::to_string(n) + " lasts " +
                                         quoted(trim(step.substr(0, at))) +
                                         " hours; a step must last more than 0 hours"));
    if (!(s.temperature_c > kAbsoluteZeroC))
      return Result::fail(problem(n, "step " + std::to_string(n) + " is at " +
                                         quoted(trim(step.substr(at + 1))) +
                                         " C, at or below absolute zero (-273.15 C)"));
    h.steps.push_back(s);
  }
  return success(std::move(h));
}

std::string historytext(const TemperatureHistory& h) {
  std::string out;
  char buf[64];
  for (std::size_t i = 0; i < h.steps.size(); ++i) {
    if (i) out += ';';
    // Without a precision, to_chars writes the shortest digits that read back to the same double,
    // at most 24 characters. It adds no terminating zero, hence the append up to r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, h.steps[i].hours);
    out.append(buf, r.ptr);
    out += '@';
    r = std::to_chars(buf, buf + sizeof buf, h.steps[i].temperature_c);
    out.append(buf, r.ptr);
  }
  return out;
}

}  // namespace korva
