// Python values to a deck's values and back, and the package's InputError:
// keyword arguments become an Inputs record by the module's deck layout,
// each value checked as a deck would carry it (codes 0-99, reals finite and
// not negative, the run title printable text).
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "inputs/inputs.h"
#include "views/table/table.h"

namespace korvapy {

namespace py = pybind11;

// Raised to Python as korva.InputError (a ValueError) with the message and
// the fields it concerns (field: the first or None; fields: all of them).
struct InputFault {
  std::string message;
  std::vector<std::string> fields;
};

// Puts the package's korva.InputError (korva/_errors.py) into the extension
// module and installs the translation of InputFault into it.
void addinputerror(py::module_& m);

// "MG23", "mg23", "laminate": the module; InputFault naming the argument
// otherwise.
// A fault of one argument, raised as korva.InputError naming it: "field: why".
[[noreturn]] void fault(const std::string& field, const std::string& why);
// A list of numbers (checked on the Python side) as doubles.
std::vector<double> numbers(const py::list& l);
// Names joined by ", ".
std::string listed(const std::vector<std::string>& names);

korva::Module moduleof(py::handle name, const char* argument = "module");
// The same for a module with a deck: the laminate refused, as it has none.
korva::Module deckmoduleof(py::handle name, const char* argument = "module");

// Module m takes field f, as the table view judges it (korva::table::takes;
// usedbyevery: the conditions of use and the food).
bool usedby(korva::Module m, korva::Field f);
bool usedbyevery(korva::Field f);

// The deck of keyword arguments for module m, as write_deck takes them.
// Every field left out, or given as None, is 0 (an empty run title), as in
// a zero-filled scenario; codes are whole numbers 0-99 (what a deck's two
// columns carry); a field the module's deck has not is refused. The run
// title is at most the 65 characters a module reads after "TITLE> ".
korva::Inputs inputsof(korva::Module m, const py::dict& fields);

// The scenario of keyword arguments, read as korva-batch reads a row's
// cells: None, NaN, pandas.NA and blank text are an empty cell (0; none
// for a temperature); a coded field takes a code its menu offers or the
// menu's text ("LDPE", "two sides"); a real takes a number or its text; a
// unit alias (thickness_um) its field in the alias's unit, and a field
// named twice (by its name and an alias) is refused. The module is the one
// given, or (module None) LAMINATE where layers are given, else the one
// korva's answers lead to from phase, partitioning and mass_transfer
// (yes/no, True/False), which are taken as arguments too. Fields the
// module does not use are kept in the scenario.
korva::table::Scenario scenarioof(py::handle module, const py::dict& fields);

// A UserWarning naming the scenario's fields that its module does not use,
// in the table view's words; nothing when it uses them all.
void warnunused(const korva::table::Scenario& s);

// korva.route: the module korva's answers lead to.
py::str route(py::handle phase, py::handle partitioning, py::handle mass_transfer);

// The names of a module's deck fields, line by line.
py::tuple deckfields(korva::Module m);

// The field on a deck line of module m (1-based); "" where there is none.
std::string fieldonline(korva::Module m, int line);

// The run title of a deck title: line 1 without the front-end's "TITLE> ".
std::string runtitle(const std::string& decktitle);
// Text as Latin-1 (one character a byte, as the deck and the listing count
// columns) and back.
py::str latin1(const std::string& bytes);

}  // namespace korvapy
