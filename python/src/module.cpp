// The extension korva._korva: decks, listings and (through the core
// library) the models, for the package's Python layer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <pybind11/pybind11.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "estimators/piringer.h"
#include "evaluation/core.h"
#include "inputs/deck.h"
#include "inputs/units.h"
#include "fields.h"
#include "fraction.h"
#include "inputs/inputs.h"
#include "listingread.h"
#include "overtime.h"
#include "scenario.h"
#include "table.h"
#include "uncertain.h"
#include "views/table/choices.h"

namespace py = pybind11;
using korvapy::InputFault;

namespace {

// Sets a plain OSError that carries only the message, then throws error_already_set, which picks
// up the pending Python error. The order matters: the exception object captures whatever error is
// set when it is made.
[[noreturn]] void oserror(const std::string& message) {
  PyErr_SetString(PyExc_OSError, message.c_str());
  throw py::error_already_set();
}

// A module given by the caller wins, and the file name is then not looked at. Otherwise the name
// without folder and extension decides: "decks/MG23.INP" gives "MG23". Both ways end in
// deckmoduleof, so a module that has no deck is refused however it was named.
korva::Module moduleofpath(const std::string& path, py::handle module) {
  if (!module.is_none()) return korvapy::deckmoduleof(module);
  const std::string stem = std::filesystem::path(path).stem().string();
  if (const auto m = korva::findmodule(stem)) return korvapy::deckmoduleof(py::str(stem));
  throw InputFault{"module: the file name of " + path +
                       " does not name a module (MG23.INP ... MG29.INP); pass module=",
                   {"module"}};
}

// A deck line's value as read, or None when the line is missing or holds
// no number (for the line MG23 does not read).
py::object optionalvalue(korva::Deck& d, korva::Field f) {
  // A RunError from a read is swallowed here and control falls through to None. That suits only
  // lines the module itself ignores; a bad value on a line it does read must go through
  // readinputs, which reports it.
  try {
    switch (korva::fieldkind(f)) {
      case korva::Kind::code: return py::int_(korva::readint(d));
      case korva::Kind::real: return py::float_(korva::readreal(d));
      case korva::Kind::text: return korvapy::latin1(korva::readtitle(d));
    }
  } catch (const korva::RunError&) {
  }
  return py::none();
}

// Errors come in a fixed order: a folder, then an unknown module, then a file that cannot be
// opened, then a bad value. The first and third are OSErrors raised with the system's number and
// the path, while a value that cannot be read becomes an InputFault naming its line. On success
// the dict keeps the order of the deck's lines, after "module".
py::dict readdeck(const std::string& path, py::handle module) {
  // As Python's open: a path is cut at no NUL.
  if (path.find('\0') != std::string::npos) throw py::value_error("embedded null byte");
  // Opening a folder read-only succeeds on POSIX, so the open below would not catch one. When stat
  // itself fails nothing is raised here, and the open below reports the reason.
  if (struct stat st; ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    // Decoded as Python decodes file names, so a path that is not valid in the file system's
    // encoding still gives a string for the exception.
    py::object name = py::reinterpret_steal<py::object>(PyUnicode_DecodeFSDefault(path.c_str()));
    if (!name) throw py::error_already_set();
    // Called with number, text and name, as OSError's constructor takes them, so that errno,
    // strerror and filename are set on the exception Python code catches.
    py::object e = py::module_::import("builtins").attr("IsADirectoryError")(
        EISDIR, "is a folder, not a deck", name);
    // PyErr_SetObject takes its own references, so the local objects may be released as the throw
    // unwinds.
    PyErr_SetObject(e.get_type().ptr(), e.ptr());
    throw py::error_already_set();
  }
  const korva::Module m = moduleofpath(path, module);
  // The system's own error (FileNotFoundError, PermissionError) for a file
  // that cannot be opened at all; opendeck then reads it by the modules' rules.
  {
    // Only a probe: the descriptor is closed at once. O_NONBLOCK keeps a FIFO without a writer
    // from blocking the call, O_NOCTTY keeps a terminal from becoming the controlling one, and
    // O_CLOEXEC keeps the descriptor out of a child process started meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      // Reads errno, so no other call may come between the failed open and this line. Python picks
      // the subclass from the number, for example ENOENT gives FileNotFoundError.
      PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
      throw py::error_already_set();
    }
    ::close(fd);
  }
  korva::Deck d;
  try {
    d = korva::opendeck(path);
  } catch (const korva::RunError& e) {
    // The file could be opened but not taken as a deck: the library's text is passed on as an
    // OSError, without an errno.
    oserror(e.what());
  }
  korva::Inputs in;
  try {
    in = korva::readinputs(m, d);
  } catch (const korva::DeckError& e) {
    // "<deck> line N (field): why".
    std::string message = d.name + " line " + std::to_string(e.line);
    std::vector<std::string> fields;
    // e.line is used as the 1-based line number that fieldonline expects. Where no field stands on
    // that line the list stays empty, and the Python error's field is then None.
    if (const std::string field = korvapy::fieldonline(m, e.line); !field.empty()) {
      fields.push_back(field);
      message += " (" + field + ")";
    }
    throw InputFault{message + ": " + e.why, fields};
  }

  py::dict out;
  out["module"] = std::string(korva::modulename(m));
  const auto layout = korva::decklayout(m);
  const auto read = korva::readlayout(m);
  // Values are taken from the record already filled, not from the lines again. The loop further
  // down starts at read.size(), so the lines a module reads must be the first ones of its full
  // layout.
  for (std::size_t i = 0; i < read.size(); ++i) {
    const korva::Field f = read[i];
    const std::string name(korva::fieldname(f));
    switch (korva::fieldkind(f)) {
      case korva::Kind::text: out[name.c_str()] = korvapy::latin1(korvapy::runtitle(in.title)); break;
      // codemember and realmember give pointers to members of Inputs, so one loop serves the
      // fields of every module without naming any of them.
      case korva::Kind::code: out[name.c_str()] = in.*korva::codemember(f); break;
      case korva::Kind::real: out[name.c_str()] = in.*korva::realmember(f); break;
    }
  }
  // Lines of the deck the module does not read (MG23's line 8) are given
  // where they hold a value.
  d.next = static_cast<int>(read.size());
  for (std::size_t i = read.size(); i < layout.size(); ++i) {
    py::object v = optionalvalue(d, layout[i]);
    // A line without a value leaves its key out altogether, so a caller can tell an absent value
    // from a 0.
    if (!v.is_none()) out[std::string(korva::fieldname(layout[i])).c_str()] = v;
  }
  return out;
}

// The deck is written first and then parsed back from its own bytes, so the width check below sees
// the exact text that would land in the file. Nothing is returned unless every real fits.
py::bytes deckbytes(py::handle module, const py::kwargs& fields) {
  const korva::Module m = korvapy::deckmoduleof(module);
  const korva::Inputs in = korvapy::inputsof(m, fields);
  const std::string bytes = korva::deckbytes(m, in);
  // A real wider than its 10 columns (an exponent of three digits) would
  // be read as another number: refuse it rather than write it.
  const korva::Deck d = korva::deckfromtext(korva::deckname(m), bytes);
  const auto layout = korva::decklayout(m);
  // Bounded by both sizes: the layout names the field of each line, and the parsed text may hold
  // fewer lines than the layout.
  for (std::size_t i = 0; i < layout.size() && i < d.lines.size(); ++i) {
    const korva::Field f = layout[i];
    if (korva::fieldkind(f) == korva::Kind::real && d.lines[i].size() > 10) {
      const std::string name(korva::fieldname(f));
      // Shows the caller's own value next to the text it would have become, since the two can look
      // quite different.
      throw InputFault{name + ": " + py::repr(fields[name.c_str()]).cast<std::string>() +
                           " would be written " + d.lines[i] +
                           ", wider than the 10 columns a module reads",
                       {name}};
    }
  }
  return py::bytes(bytes);
}

// Both branches are converted to py::object because the conditional operator needs one common
// type; an empty optional becomes None. The same holds for the two helpers below.
py::object text(const std::optional<std::string>& s) {
  return s ? py::object(korvapy::latin1(*s)) : py::object(py::none());
}
py::object number(const std::optional<double>& v) {
  return v ? py::object(py::float_(*v)) : py::object(py::none());
}
py::object lineof(const korvapy::ListingLine& l) {
  return l.number ? py::object(py::float_(l.value)) : py::object(korvapy::latin1(l.choice));
}

// Inputs become a dict, so if a label occurs twice the last value stands. Outputs become a list of
// (label, value) pairs, which keeps their order and any repeated label. Values a listing lacks are
// None rather than missing keys.
py::dict parselisting(const std::string& bytes) {
  const korvapy::ListingValues v = korvapy::readlisting(bytes);
  py::dict out;
  // Found by the equation number in the listing's header: 26 gives "MG26". It stays None when
  // there is no header or no module has that number.
  py::object module = py::none();
  if (v.equation)
    for (korva::Module m : korva::kModules)
      if (korva::equationnumber(m) == *v.equation) module = py::str(std::string(korva::modulename(m)));
  out["module"] = module;
  out["title"] = text(v.title);
  py::dict inputs;
  for (const auto& l : v.inputs) inputs[korvapy::latin1(l.label)] = lineof(l);
  out["inputs"] = inputs;
  py::list outputs;
  for (const auto& l : v.outputs) outputs.append(py::make_tuple(korvapy::latin1(l.label), lineof(l)));
  out["outputs"] = outputs;
  out["tau"] = number(v.tau);
  out["alpha"] = number(v.alpha);
  out["beta"] = number(v.beta);
  out["gamma"] = number(v.gamma);
  out["fraction_migrated"] = number(v.fraction);
  out["advice"] = v.advice;
  py::list messages;
  for (const auto& s : v.messages) messages.append(korvapy::latin1(s));
  out["messages"] = messages;
  out["error"] = text(v.error);
  return out;
}

// Indexed by the integer value of korva::Kind, so the order here must follow that enumeration; a
// new kind needs its name added at the matching place.
constexpr const char* kKinds[] = {"text", "code", "real"};

// A field's choices for the docstrings: a coded field's codes and their
// menu texts, the polymer names a `polymer` takes; else "".
std::string choicesof(korva::Field f) {
  if (korva::fieldkind(f) == korva::Kind::code) return korva::table::codelist(f);
  // layerof(f) is tested before it is dereferenced, as a field outside the layers has no layer
  // part.
  const bool named = f == korva::Field::polymer ||
                     (korva::layerof(f) && korva::layerof(f)->field == korva::LayerField::polymer);
  if (!named) return "";
  std::string s;
  for (const korva::PiringerPolymer& p : korva::piringerpolymers())
    s += (s.empty() ? "" : ", ") + std::string(p.name);
  return s + " (any case)";
}

// Every field but the layers' as (name, kind, unit, meaning, choices,
// modules): the library's field table, from which the package writes its
// docstrings. modules: the models that take it, in their order.
py::tuple fieldtable() {
  // Relies on the fields before first_layer_field being numbered from 0 without gaps: the
  // enumerator's value is then both their count and the end of the loop.
  constexpr int n = static_cast<int>(korva::Field::first_layer_field);
  py::tuple out(n);
  for (int i = 0; i < n; ++i) {
    const auto f = static_cast<korva::Field>(i);
    py::list modules;
    for (korva::Module m : korva::kModels)
      if (korvapy::usedby(m, f)) modules.append(py::str(std::string(korva::modulename(m))));
    out[static_cast<std::size_t>(i)] = py::make_tuple(
        std::string(korva::fieldname(f)), kKinds[static_cast<int>(korva::fieldkind(f))],
        std::string(korva::fieldunit(f)), std::string(korva::fieldmeaning(f)), choicesof(f),
        py::tuple(modules));
  }
  return out;
}

// A layer's fields as (name after "layerN_", kind, unit, meaning, choices),
// and the count of layers.
py::tuple layertable() {
  py::tuple out(korva::kLayerFieldCount);
  for (int k = 0; k < korva::kLayerFieldCount; ++k) {
    // Layer 1 stands for all the layers; its number is cut from the name below.
    const korva::Field f = korva::layerfield(1, static_cast<korva::LayerField>(k));
    const std::string name(korva::fieldname(f));
    out[static_cast<std::size_t>(k)] = py::make_tuple(
        name.substr(name.find('_') + 1), kKinds[static_cast<int>(korva::fieldkind(f))],
        std::string(korva::fieldunit(f)), std::string(korva::fieldmeaning(f)), choicesof(f));
  }
  return py::make_tuple(out, korva::kMaxLayers);
}

// The unit aliases as (alias, field, factor to the field's unit).
py::tuple aliastable() {
  py::tuple out(korva::units::kAliases.size());
  for (std::size_t i = 0; i < korva::units::kAliases.size(); ++i) {
    const auto& a = korva::units::kAliases[i];
    out[i] = py::make_tuple(std::string(a.name), std::string(a.field), a.factor);
  }
  return out;
}

}  // namespace

// Runs once at import. NumPy's C API is loaded before anything else because the array functions
// call through it; a failure leaves a Python error set, which is rethrown so that the import fails
// with it. The exception translation is installed next, so an InputFault from any function bound
// below reaches Python as InputError.
PYBIND11_MODULE(_korva, m) {
  m.doc() = "KORVA's decks, listings and models (the compiled part of the korva package).";
  if (!korvapy::importnumpy()) throw py::error_already_set();
  korvapy::addinputerror(m);
  m.attr("__version__") = std::string(korva::version());
  py::tuple modules(korva::kModules.size());
  for (std::size_t i = 0; i < korva::kModules.size(); ++i)
    modules[i] = py::str(std::string(korva::modulename(korva::kModules[i])));
  m.attr("MODULES") = modules;
  py::tuple models(korva::kModels.size());
  for (std::size_t i = 0; i < korva::kModels.size(); ++i)
    models[i] = py::str(std::string(korva::modulename(korva::kModels[i])));
  m.attr("MODELS") = models;

  m.def("read_deck", &readdeck, py::arg("path"), py::arg("module") = py::none(),
        "The deck's values as a dict (module, then its fields).");
  // Everything but module arrives as keyword arguments, in the dict that deckbytes hands to
  // inputsof.
  m.def("deck_bytes", &deckbytes, py::arg("module"),
        "The deck the front-end writes for these values, as bytes.");
  m.def("deck_fields", [](py::handle module) { return korvapy::deckfields(korvapy::deckmoduleof(module)); },
        py::arg("module"), "A module's deck fields, line by line.");
  m.def("fields", &fieldtable,
        "Every field but the layers' as (name, kind, unit, meaning, choices, modules), in the "
        "library's order.");
  m.def("layer_fields", &layertable,
        "A laminate layer's fields as (name after layerN_, kind, unit, meaning, choices), and "
        "the most layers.");
  m.def("aliases", &aliastable, "The unit aliases as (alias, field, factor to the field's unit).");
  m.def("parse_listing", &parselisting, py::arg("listing"),
        "The values of a listing's bytes as a dict.");
  m.def("evaluate", &korvapy::evaluate, py::arg("module") = py::none(),
        "One scenario through its module's core: its result columns as a dict.");
  m.def("curve", &korvapy::curve, py::arg("module"), py::arg("times_hours"),
        "One scenario at each of the times: korva-batch's --times columns as arrays.");
  m.def("route", &korvapy::route, py::arg("phase") = py::none(),
        py::arg("partitioning") = false, py::arg("mass_transfer") = false,
        "The module korva's answers lead to.");
  m.def("time_to", &korvapy::timeto, py::arg("module"), py::arg("fraction"),
        "The hours at which the fraction migrated reaches each fraction.");
  m.def("evaluate_table", &korvapy::evaluatetable, py::arg("names"), py::arg("columns"),
        py::arg("rows"), py::arg("times"), py::arg("time_to"), py::arg("time_to_mass"), py::arg("module"),
        py::arg("workers"),
        "The table view's result columns for a table of scenarios, on at most `workers` "
        "threads (0: one per core).");
  m.def("uncertainty", &korvapy::uncertainty, py::arg("module"), py::arg("distributions"),
        py::arg("samples"), py::arg("seed"), py::arg("percentiles"), py::arg("times"),
        py::arg("time_to"), py::arg("keep"), py::arg("workers"),
        "One scenario with uncertain inputs: the sampler's figures as arrays.");
  // No operand has a default, so a caller passes None explicitly for a value the model does not
  // take; fractionmigrated refuses both a missing value and a superfluous one.
  m.def("fraction_migrated", &korvapy::fractionmigrated, py::arg("model"), py::arg("tau"),
        py::arg("alpha"), py::arg("beta"), py::arg("gamma"), py::arg("threads"),
        "The model's fraction migrated over broadcast arrays, on at most `threads` "
        "threads (0: one per core).");
}
