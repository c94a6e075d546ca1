// Keyword arguments to a deck's Inputs or to a table row's scenario, and
// the InputError type.
#include "fields.h"

#include <pybind11/numpy.h>

#include <cmath>
#include <exception>
#include <optional>

#include "evaluation/core.h"
#include "evaluation/registry.h"
#include "inputs/units.h"
#include "views/table/choices.h"
#include "views/table/rows.h"
#include "views/table/table.h"

namespace korvapy {

namespace {

// Null until addinputerror runs. The exception translator calls it to build what Python sees, so
// it must be set before an InputFault can leave the module.
PyObject* g_inputerror = nullptr;  // korva.InputError

constexpr std::size_t kTitleRead = 72;         // columns of line 1 a module reads
constexpr std::string_view kTitlePrefix = "TITLE> ";

std::string reprof(py::handle v) { return py::repr(v).cast<std::string>(); }

// The pointer belongs to the str object, so the bytes are copied, by length rather than up to a
// NUL. Text that has no UTF-8 form, such as a lone surrogate, gives null with Python's error
// already set, which is passed on.
std::string utf8(py::handle text) {
  Py_ssize_t n = 0;
  const char* s = PyUnicode_AsUTF8AndSize(text.ptr(), &n);
  if (!s) throw py::error_already_set();
  return std::string(s, static_cast<std::size_t>(n));
}

// Python's bool is a subclass of int: without this test True would pass PyIndex_Check and be read
// as the number 1.
bool istruth(py::handle v) {
  if (PyBool_Check(v.ptr())) return true;
  // NumPy's bool_ converts to a float without complaint; it is no number.
  const std::string_view type = Py_TYPE(v.ptr())->tp_name;
  // The type's name depends on the NumPy release, so both spellings count.
  return type == "numpy.bool_" || type == "numpy.bool";
}

// What every kind of field refuses alike.
void refusenonnumber(const std::string& name, py::handle v) {
  if (istruth(v)) fault(name, reprof(v) + " is a truth value, not a number");
  if (PyUnicode_Check(v.ptr()) || PyBytes_Check(v.ptr()))
    fault(name, reprof(v) + " is text, not a number");
  // An array of one element would convert to a float, so it has to be refused before the
  // conversion is tried.
  if (py::isinstance<py::array>(v))
    fault(name, "one value is needed, not an array");
}

// negative: a value below 0 is one (a temperature).
double realof(const std::string& name, py::handle v, bool negative = false) {
  // The refusals come first because PyFloat_AsDouble would accept a truth value or a one-element
  // array.
  refusenonnumber(name, v);
  const double d = PyFloat_AsDouble(v.ptr());
  // -1.0 is both the error mark and a possible value, so only a pending Python error tells them
  // apart. It is cleared before reprof calls back into Python and the fault takes its place.
  if (d == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    fault(name, reprof(v) + " is not a number");
  }
  if (!std::isfinite(d)) fault(name, reprof(v) + " is not a finite number");
  if (d < 0 && !negative) fault(name, reprof(v) + " is less than 0");
  return d == 0 ? 0.0 : d;  // -0 is 0
}

// A whole number as a code; nullopt when it is outside 0-99 (or beyond
// any int).
std::optional<std::int32_t> wholeof(const std::string& name, py::handle v) {
  // Python ints and NumPy integers take this exact path; floats and the rest go through a double
  // below. A number that is not whole is a fault here, but one out of range is left to the caller,
  // which words its own message.
  if (PyIndex_Check(v.ptr())) {
    py::object i = py::reinterpret_steal<py::object>(PyNumber_Index(v.ptr()));
    if (!i) throw py::error_already_set();
    int overflow = 0;
    const long long c = PyLong_AsLongLongAndOverflow(i.ptr(), &overflow);
    // An int too large for long long, such as 10**30, sets overflow without raising, so it ends as
    // nullopt just like 100 or -1.
    if (overflow || c < 0 || c > 99) return std::nullopt;
    return static_cast<std::int32_t>(c);
  }
  const double d = PyFloat_AsDouble(v.ptr());
  if (d == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    fault(name, reprof(v) + " is not a whole number");
  }
  // 2.0 from a table whose column became floats is the code 2.
  if (!std::isfinite(d) || d != std::floor(d)) fault(name, reprof(v) + " is not a whole number");
  if (d < 0 || d > 99) return std::nullopt;
  return static_cast<std::int32_t>(d);
}

// Takes any code from 0 to 99 without asking whether the field's menu has it; codecell is the
// reader that checks the menu.
std::int32_t codeof(const std::string& name, py::handle v) {
  refusenonnumber(name, v);
  const auto c = wholeof(name, v);
  if (!c) fault(name, reprof(v) + " is not a code from 0 to 99");
  return *c;
}

std::string titleof(const std::string& name, py::handle v) {
  if (!PyUnicode_Check(v.ptr())) fault(name, "the run title is text, not " + reprof(v));
  const Py_ssize_t n = PyUnicode_GetLength(v.ptr());
  std::string bytes;
  for (Py_ssize_t i = 0; i < n; ++i) {
    const Py_UCS4 c = PyUnicode_ReadChar(v.ptr(), i);
    const std::string at = "character " + std::to_string(i + 1);
    if (c < 0x20 || (c >= 0x7f && c < 0xa0))
      fault(name, at + " is a control character, which would break the deck's lines");
    if (c > 0xff)
      fault(name, at + " is not a Latin-1 character; a deck holds one byte a character");
    bytes += static_cast<char>(c);
  }
  // 72 columns less the 7 of "TITLE> " leave 65 for the title. Each character gave one byte, so
  // the byte count is also the character count told in the message.
  const std::size_t most = kTitleRead - kTitlePrefix.size();
  if (bytes.size() > most)
    fault(name, std::to_string(bytes.size()) + " characters; a module reads " +
                    std::to_string(most) + " after \"TITLE> \"");
  return std::string(kTitlePrefix) + bytes;
}

// After "layerN_": a layer field's own name ("thickness").
std::string layersuffix(korva::LayerField k) {
  // Layer 1 serves as the sample. The cut is at the first underscore only, so a suffix with
  // underscores of its own stays whole.
  const std::string name(korva::fieldname(korva::layerfield(1, k)));
  return name.substr(name.find('_') + 1);
}

std::string fieldlist(korva::Module m) {
  std::string s;
  for (korva::Field f : korva::decklayout(m)) {
    if (!s.empty()) s += ", ";
    s += korva::fieldname(f);
  }
  return s;
}


// Values as korva-batch reads cells: nothing given (None, NaN, pandas' NA,
// blank text) is an empty cell; codes by their menu, as code or text; reals
// also as the text of a number.

bool isempty(py::handle v) {
  // The order matters: text is settled before any conversion, and pandas.NA is known by its type
  // name because converting it to a float raises.
  if (v.is_none()) return true;
  if (PyUnicode_Check(v.ptr())) return korva::table::trimmed(utf8(v)).empty();
  if (std::string_view(Py_TYPE(v.ptr())->tp_name) == "NAType") return true;  // pandas.NA
  // Truth values and integers cannot be NaN, and what is no number at all is not empty either: it
  // counts as given, so that the field's own reader refuses it with a message.
  if (istruth(v) || PyIndex_Check(v.ptr()) || !PyNumber_Check(v.ptr())) return false;
  const double d = PyFloat_AsDouble(v.ptr());
  // A failed conversion also means "given"; the error is dropped here and the reader reports the
  // value by its field name.
  if (d == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    return false;
  }
  return std::isnan(d);
}

[[noreturn]] void notachoice(korva::Field f, const std::string& name, py::handle v) {
  fault(name, reprof(v) + " is not one of the choices: " + korva::table::codelist(f));
}

// Text is looked up in the field's menu; a number must be whole and on the menu. A code outside
// 0-99 and one merely missing from the menu get the same message, which lists the choices.
std::int32_t codecell(korva::Field f, const std::string& name, py::handle v) {
  if (PyUnicode_Check(v.ptr())) {
    if (const auto c = korva::table::choicecode(f, utf8(v))) return *c;
    notachoice(f, name, v);
  }
  refusenonnumber(name, v);
  const auto c = wholeof(name, v);
  if (!c || !korva::table::validcode(f, *c)) notachoice(f, name, v);
  return *c;
}

// Only str is parsed as text; bytes fall through to realof, which refuses them. The sign rule
// holds on both paths.
double realcell(const std::string& name, py::handle v, bool negative = false) {
  if (PyUnicode_Check(v.ptr())) {
    std::string why;
    if (const auto d = korva::table::readreal(utf8(v), why, negative)) return *d;
    fault(name, why);
  }
  return realof(name, v, negative);
}

// Empty means no. Truth values are taken before numbers, and of the numbers only 0 and 1 count: 2,
// or a value whose conversion fails, leaves yes unset and ends in the fault.
bool yesnocell(const std::string& name, py::handle v) {
  if (isempty(v)) return false;
  if (istruth(v)) return PyObject_IsTrue(v.ptr()) == 1;
  std::optional<bool> yes;
  if (PyUnicode_Check(v.ptr())) {
    yes = korva::table::yesno(utf8(v));
  } else if (PyNumber_Check(v.ptr()) && !PyBytes_Check(v.ptr())) {
    // 1 or 0, or 1.0 from a table whose column became floats.
    const double d = PyFloat_AsDouble(v.ptr());
    if (d == -1.0 && PyErr_Occurred()) PyErr_Clear();
    else if (d == 0 || d == 1) yes = d == 1;
  }
  if (!yes) fault(name, reprof(v) + " is neither yes nor no");
  return *yes;
}

// "a, b, c" of names.
// The fields beyond the decks that every model takes (the conditions of
// use and the food), and the unit aliases, for messages.
std::string beyonddecks() {
  std::vector<std::string> names;
  // Relies on the order of the Field enum: the deck fields first, then these, then the layer
  // fields from first_layer_field on.
  for (int i = korva::kDeckFieldCount; i < static_cast<int>(korva::Field::first_layer_field); ++i) {
    const auto f = static_cast<korva::Field>(i);
    if (usedbyevery(f)) names.emplace_back(korva::fieldname(f));
  }
  std::vector<std::string> aliases;
  for (const auto& a : korva::units::kAliases) aliases.emplace_back(a.name);
  return "every model takes " + listed(names) + ", and the unit aliases " + listed(aliases);
}

// A laminate's layer fields, compactly: "layerN_thickness, ... for N = 1 to 20".
std::string layerfields() {
  std::vector<std::string> names;
  for (int k = 0; k < korva::kLayerFieldCount; ++k)
    names.push_back("layerN_" + layersuffix(static_cast<korva::LayerField>(k)));
  return listed(names) + " for N = 1 to " + std::to_string(korva::kMaxLayers);
}

// The fields a module takes by their names, the layers compactly.
std::string takenby(korva::Module m) {
  if (korva::hasdeck(m)) return "the fields of an " + std::string(korva::modulename(m)) +
                                " deck are " + fieldlist(m);
  std::vector<std::string> names;
  for (int i = 0; i < static_cast<int>(korva::Field::first_layer_field); ++i) {
    const auto f = static_cast<korva::Field>(i);
    // Fields every model takes are left out because scenarioof adds beyonddecks() after this text,
    // which would name them twice.
    if (!usedbyevery(f) && usedby(m, f)) names.emplace_back(korva::fieldname(f));
  }
  return std::string(korva::modulename(m)) + " takes " + listed(names) + " and " + layerfields();
}

std::string allfields() {
  std::vector<std::string> names;
  for (int i = 0; i < korva::kDeckFieldCount; ++i)
    names.emplace_back(korva::fieldname(static_cast<korva::Field>(i)));
  // Named by hand: the loop covers the deck fields only, and beyonddecks() only what every model
  // takes.
  names.emplace_back("phase_thickness");
  return "the fields are " + listed(names) + ", a laminate's " + layerfields() + "; " +
         beyonddecks() + "; partitioning and mass_transfer choose the module";
}

}  // namespace

// The name goes in twice: in front of the message for the reader, and by itself in the list that
// becomes the Python exception's tuple of fields.
[[noreturn]] void fault(const std::string& field, const std::string& why) {
  throw InputFault{field + ": " + why, {field}};
}

// An element that does not convert throws pybind11's cast_error, not an InputFault, so no field is
// named.
std::vector<double> numbers(const py::list& l) {
  std::vector<double> out;
  for (const py::handle v : l) out.push_back(v.cast<double>());
  return out;
}

std::string listed(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) {
    if (!s.empty()) s += ", ";
    s += n;
  }
  return s;
}

void addinputerror(py::module_& m) {
  // The class is the package's own (korva/_errors.py); kept for the
  // interpreter's lifetime and never released, so that no destructor runs
  // after Python has finalised.
  g_inputerror = py::object(py::module_::import("korva._errors").attr("InputError")).release().ptr();
  // add_object takes a reference of its own, so the one held in g_inputerror stays valid even if
  // the module's attribute is deleted.
  m.add_object("InputError", py::handle(g_inputerror));
  py::register_exception_translator([](std::exception_ptr p) {
    // Only InputFault is caught. Any other exception leaves the lambda again, which is how
    // pybind11 knows to try the next translator.
    try {
      if (p) std::rethrow_exception(p);
    } catch (const InputFault& f) {
      py::tuple fields(f.fields.size());
      for (std::size_t i = 0; i < f.fields.size(); ++i) fields[i] = py::str(f.fields[i]);
      // The Python class is called with the message and the tuple of field names, so its
      // constructor must accept these two positional arguments.
      py::object e = py::reinterpret_borrow<py::object>(g_inputerror)(f.message, fields);
      PyErr_SetObject(g_inputerror, e.ptr());
    }
  });
}

// An argument that is not a str is a TypeError; a str that names no module is an InputError
// carrying the argument's name.
korva::Module moduleof(py::handle name, const char* argument) {
  if (!PyUnicode_Check(name.ptr()))
    throw py::type_error(std::string(argument) + ": a module name (\"MG23\", ...) is needed, not " +
                         reprof(name));
  const std::string s = name.cast<std::string>();
  if (const auto m = korva::findmodule(s)) return *m;
  fault(argument, reprof(name) + " is not a module (MG23, MG26, MG20, MG17, MG31, MG29 or LAMINATE)");
}

korva::Module deckmoduleof(py::handle name, const char* argument) {
  if (!PyUnicode_Check(name.ptr()))
    throw py::type_error(std::string(argument) + ": a module name (\"MG23\", ...) is needed, not " +
                         reprof(name));
  const auto m = korva::findmodule(name.cast<std::string>());
  if (!m) fault(argument, reprof(name) + " is not a module (MG23, MG26, MG20, MG17, MG31 or MG29)");
  // A known module without a deck gets its own message, pointing to the calls that do take its
  // fields.
  if (!korva::hasdeck(*m))
    fault(argument, std::string(korva::modulename(*m)) +
                        " has no deck (nor a module program or a listing): give its fields to "
                        "korva.evaluate, curve, time_to, laminate or evaluate_table");
  return *m;
}

bool usedby(korva::Module m, korva::Field f) { return korva::table::takes(m, f); }

bool usedbyevery(korva::Field f) { return korva::table::takenbyevery(f); }

// Strict reading for a deck: text is not parsed as a number, NaN is a fault rather than an empty
// cell, and unit aliases are unknown.
korva::Inputs inputsof(korva::Module m, const py::dict& fields) {
  korva::Inputs in;
  in.title = std::string(kTitlePrefix);
  for (const auto& [key, value] : fields) {
    const std::string name = py::str(key).cast<std::string>();
    const auto f = korva::findfield(name);
    const std::string module(korva::modulename(m));
    if (!f)
      fault(name, "no such field; the fields of an " + module + " deck are " + fieldlist(m));
    if (korva::deckline(m, *f) == 0)
      fault(name, module + " takes no " + name + "; its deck fields are " + fieldlist(m));
    // None leaves the field at its default, but only after the name was checked, so a misspelt
    // keyword fails even with None.
    if (value.is_none()) continue;
    switch (korva::fieldkind(*f)) {
      case korva::Kind::text: in.title = titleof(name, value); break;
      case korva::Kind::code: in.*korva::codemember(*f) = codeof(name, value); break;
      case korva::Kind::real: in.*korva::realmember(*f) = realof(name, value); break;
    }
  }
  return in;
}

// Reads keywords as a table row is read, with empty cells, menu texts and unit aliases. Without a
// module the choice waits until all keywords are in, since it depends on the phase, the two yes/no
// answers and whether layers were given, in whatever order they come.
korva::table::Scenario scenarioof(py::handle module, const py::dict& fields) {
  korva::table::Scenario s;
  s.in.title = korva::table::decktitle("");
  if (!module.is_none()) s.module = moduleof(module);
  bool partitioning = false, mass_transfer = false;
  // The keyword that gave each field named (by its name or a unit alias).
  std::vector<std::pair<korva::Field, std::string>> givenby;
  for (const auto& [key, value] : fields) {
    const std::string name = py::str(key).cast<std::string>();
    if (name == "partitioning" || name == "mass_transfer") {
      (name == "partitioning" ? partitioning : mass_transfer) = yesnocell(name, value);
      // These two are no fields of the Inputs. With a module given they are still checked for yes
      // or no, but choose nothing.
      continue;
    }
    auto f = korva::findfield(name);
    double factor = 1;
    if (!f) {
      if (const korva::units::Alias* a = korva::units::findalias(name)) {
        f = korva::findfield(a->field);
        factor = a->factor;
      }
    }
    if (!f)
      fault(name, "no such field; " +
                      (s.module ? takenby(*s.module) + "; besides them " + beyonddecks()
                                : allfields()));
    for (const auto& [field, by] : givenby)
      if (field == *f)
        throw InputFault{by + ", " + name + ": both give " + std::string(korva::fieldname(*f)) +
                             " (by its name and a unit alias, or by two aliases): keep one",
                         {by, name}};
    // Noted before the test for an empty value, so a field named twice is a fault even when one of
    // the two is None.
    givenby.emplace_back(*f, name);
    if (isempty(value)) continue;
    // A layer's 0 (or empty text) makes no layer, as in a table's cell.
    const bool layer = korva::layerof(*f).has_value();
    switch (korva::fieldkind(*f)) {
      case korva::Kind::text: {
        if (!PyUnicode_Check(value.ptr())) fault(name, name + " is text, not " + reprof(value));
        const std::string text(korva::table::trimmed(utf8(value)));
        if (*f == korva::Field::run_title) s.in.title = korva::table::decktitle(utf8(value));
        else if (!layer || !text.empty()) korva::settext(s.in, *f, text);
        break;
      }
      case korva::Kind::code: {
        const std::int32_t code = codecell(*f, name, value);
        // Setting a layer's 0 would add to in.layers, and a call without a module would then be
        // routed to LAMINATE below.
        if (!layer || code != 0) korva::setcode(s.in, *f, code);
        break;
      }
      case korva::Kind::real: {
        // The sign is checked on the number as the caller gave it, so a message quotes that
        // number; only then does an alias's factor bring it to the field's unit, 1 for the field's
        // own name.
        const double v = realcell(name, value, korva::fieldsigned(*f)) * factor;
        if (!layer || v != 0) korva::setreal(s.in, *f, v);
        break;
      }
    }
  }
  if (!s.module) {
    if (!s.in.layers.empty()) {
      // Layers given: a wall of them, as korva-batch routes such a row.
      s.module = korva::Module::LAMINATE;
      s.route = "layers given";
    } else {
      s.module = korva::routemodule(s.in.phase, partitioning, mass_transfer);
      s.route = korva::table::routetext(s.in.phase, partitioning, mass_transfer);
    }
  }
  // The module is set on every path by now, which warnunused relies on when it dereferences it.
  s.where = std::string(korva::modulename(*s.module));
  return s;
}

void warnunused(const korva::table::Scenario& s) {
  const std::string unused = korva::table::unusedtext(*s.module, s);
  // PyErr_WarnEx returns nonzero when the warning filters turn the warning into an exception,
  // which must then be passed on. Stack level 2 places the warning at the caller of the Python
  // function that called in here.
  if (!unused.empty() && PyErr_WarnEx(PyExc_UserWarning, unused.c_str(), 2) != 0)
    throw py::error_already_set();
}

py::str route(py::handle phase, py::handle partitioning, py::handle mass_transfer) {
  // An empty phase counts as code 0. The cells are read as in scenarioof, but layers play no part
  // here.
  const std::int32_t code = isempty(phase) ? 0 : codecell(korva::Field::phase, "phase", phase);
  const korva::Module m = korva::routemodule(code, yesnocell("partitioning", partitioning),
                                             yesnocell("mass_transfer", mass_transfer));
  return py::str(std::string(korva::modulename(m)));
}

py::tuple deckfields(korva::Module m) {
  const auto layout = korva::decklayout(m);
  py::tuple t(layout.size());
  // Entry i is the field on deck line i + 1.
  for (std::size_t i = 0; i < layout.size(); ++i) t[i] = py::str(std::string(korva::fieldname(layout[i])));
  return t;
}

std::string fieldonline(korva::Module m, int line) {
  const auto layout = korva::decklayout(m);
  // Deck lines count from 1; a line outside the layout gives an empty name instead of an error.
  if (line < 1 || line > static_cast<int>(layout.size())) return "";
  return std::string(korva::fieldname(layout[line - 1]));
}

std::string runtitle(const std::string& decktitle) {
  if (decktitle.starts_with(kTitlePrefix)) return decktitle.substr(kTitlePrefix.size());
  return decktitle;
}

py::str latin1(const std::string& bytes) {
  // Every byte value is a Latin-1 character, so no title can fail to decode, whereas a lone 0xE9
  // read as UTF-8 would. Null therefore means a failure of Python itself, such as no memory.
  PyObject* s = PyUnicode_DecodeLatin1(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), nullptr);
  if (!s) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(s);
}

}  // namespace korvapy
