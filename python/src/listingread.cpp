// Listing lines classified by their columns alone.
#include "listingread.h"

#include <charconv>

namespace korvapy {

namespace {

// Reads a listing in one pass, carrying two pieces of state from line to line: the part it is in
// (head, inputs or outputs) and whether it is inside the cut-off note. Headers switch the part,
// and the part decides where a value or choice line goes. The tests run in a fixed order and the
// first to match takes the line. Text that matches none of them is kept as a message, so odd input
// is no error.
constexpr std::string_view kIndent = "      ";
constexpr std::size_t kValueAt = 59;   // column 60, 0-based
constexpr std::size_t kValueWidth = 10;
constexpr std::string_view kInputHeader = "** INPUT PARAMETERS **";
constexpr std::string_view kOutputHeader = "** OUTPUT VALUES (MODULE: EQUATION ";
constexpr std::string_view kErrorMark = "ERROR: ";
// The cut-off note: its first line starts it, its last line ends it.
constexpr std::string_view kAdviceFirst = "NOTE: GIVEN THE ABOVE INPUT AND THE ESTIMATED";
constexpr std::string_view kAdviceLast = "THICKNESS, AND RE-RUN SCENARIO.";

// Takes off blanks only, not tabs. The result is a view into the caller's text, so that text must
// outlive it.
std::string_view rtrim(std::string_view s) {
  const auto end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

// The length is tested first, so a caller may ask about columns past the end of a line and get
// false.
bool digits(std::string_view s, std::size_t from, std::size_t n) {
  if (s.size() < from + n) return false;
  for (std::size_t i = from; i < from + n; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// The views point into text. A newline at the very end adds no empty last line, and the carriage
// return of a CR LF pair is dropped so that the column counts hold.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    auto nl = text.find('\n');
    std::string_view l = text.substr(0, nl);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    out.push_back(l);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return out;
}

// The label of a value or choice line: columns 7-59 (a label of 53
// characters meets the value).
std::optional<std::string_view> labelof(std::string_view l) {
  // A line must go past column 59 to hold a value at all. The label must then start right at
  // column 7, so text indented further is not taken for one.
  if (l.size() <= kValueAt || !l.starts_with(kIndent)) return std::nullopt;
  const std::string_view label = rtrim(l.substr(kIndent.size(), kValueAt - kIndent.size()));
  if (label.empty() || label.front() == ' ') return std::nullopt;
  return label;
}

std::optional<ListingLine> valueline(std::string_view l) {
  const auto label = labelof(l);
  if (!label) return std::nullopt;
  ListingLine out;
  out.label = *label;
  // The number is tried before the choice, because "  1.23E-05" also has two blanks and then text,
  // and would pass as a choice. A number must end the line at exactly 69 characters.
  if (l.size() == kValueAt + kValueWidth) {
    if (const auto v = listingnumber(l.substr(kValueAt))) {
      out.number = true;
      out.value = *v;
      return out;
    }
  }
  // A choice: two blanks, then the text from column 62.
  if (l.size() > kValueAt + 2 && l[kValueAt] == ' ' && l[kValueAt + 1] == ' ' &&
      l[kValueAt + 2] != ' ') {
    out.choice = rtrim(l.substr(kValueAt + 2));
    return out;
  }
  return std::nullopt;
}

}  // namespace

// Checks the layout by hand and rebuilds the number as text that from_chars can read. "  1.23-100"
// gives "1.23" and the exponent "-100", joined as "1.23E-100".
std::optional<double> listingnumber(std::string_view field) {
  if (field.size() != kValueWidth) return std::nullopt;
  const auto start = field.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  std::string_view s = field.substr(start);
  std::string text;
  std::size_t i = 0;
  if (s[0] == '-') text += s[i++];
  // d.dd then E±dd, or ±ddd with the E dropped.
  if (!digits(s, i, 1) || s.size() < i + 4 || s[i + 1] != '.' || !digits(s, i + 2, 2))
    return std::nullopt;
  text += s.substr(i, 4);
  i += 4;
  const std::string_view exp = s.substr(i);
  // Both forms of the exponent are four characters long; the first character, E or a sign, tells
  // them apart.
  if (exp.size() == 4 && exp[0] == 'E' && (exp[1] == '+' || exp[1] == '-') && digits(exp, 2, 2)) {
    text += exp;
  } else if (exp.size() == 4 && (exp[0] == '+' || exp[0] == '-') && digits(exp, 1, 3)) {
    text += 'E';
    text += exp;
  } else {
    return std::nullopt;
  }
  double v = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, v);
  // An exponent beyond the range of a double, such as +400, has the right form but fails here, and
  // the field is then no number.
  if (ec != std::errc() || stop != end) return std::nullopt;
  return v;
}

ListingValues readlisting(std::string_view text) {
  ListingValues out;
  const auto all = lines(text);
  enum class Part { head, inputs, outputs } part = Part::head;
  bool inadvice = false;
  for (std::size_t n = 0; n < all.size(); ++n) {
    const std::string_view l = all[n];
    const std::string_view body = l.starts_with(kIndent) ? l.substr(kIndent.size()) : l;
    // Comes before the title test, so a blank first line leaves the title unset and no later line
    // takes its place.
    if (rtrim(l).empty()) continue;
    if (n == 0) {
      out.title = std::string(rtrim(body));
      continue;
    }
    if (body.starts_with(kErrorMark)) {
      out.error = std::string(body.substr(kErrorMark.size()));
      continue;
    }
    if (body == kInputHeader) {
      part = Part::inputs;
      continue;
    }
    if (body.starts_with(kOutputHeader) && digits(body, kOutputHeader.size(), 2)) {
      part = Part::outputs;
      // digits has checked both characters, so "26" gives 2 * 10 + 6 = 26.
      out.equation = (body[kOutputHeader.size()] - '0') * 10 + (body[kOutputHeader.size() + 1] - '0');
      continue;
    }
    if (part == Part::outputs && body == kAdviceFirst) {
      out.advice = inadvice = true;
      continue;
    }
    if (inadvice) {
      // The closing line is swallowed too: it clears the flag and still skips the rest of the
      // loop. The note shows in the result as advice alone and not among the messages.
      inadvice = rtrim(body) != kAdviceLast;
      continue;
    }
    if (part != Part::head) {
      if (auto v = valueline(l)) {
        if (part == Part::inputs) {
          out.inputs.push_back(std::move(*v));
          continue;
        }
        if (v->number) {
          // Stays null for a label that is not one of the model's, and the line then goes to
          // outputs. So does a choice line, even under one of these labels, since it holds no
          // number.
          std::optional<double>* model = nullptr;
          if (v->label == "TAU") model = &out.tau;
          else if (v->label == "ALPHA") model = &out.alpha;
          else if (v->label == "BETA") model = &out.beta;
          else if (v->label == "GAMMA") model = &out.gamma;
          else if (v->label == "FRACTION MIGRATED") model = &out.fraction;
          if (model) {
            *model = v->value;
            continue;
          }
        }
        out.outputs.push_back(std::move(*v));
        continue;
      }
    }
    // A text line (six blanks) or a line of the module's own (a root-search
    // failure, one blank).
    const auto first = l.find_first_not_of(' ');
    // Blank lines were skipped above, so there is a first character to find.
    out.messages.emplace_back(rtrim(l.substr(first)));
  }
  return out;
}

}  // namespace korvapy
