// Reading an input deck: one value per line, fixed fields, as korva writes
// them (and as a person may edit them by hand).
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "inputs/inputs.h"

namespace korva {

// A deck that cannot be had or read: the report names the deck ("MG23.INP
// cannot be opened: ...").
struct RunError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A deck line that cannot be read: which line, and why ("missing (the deck
// ends after line 5)", "\"abc\" is not a number"); what() names the deck
// and the line.
struct DeckError : RunError {
  DeckError(const std::string& deck, int line, std::string why)
      : RunError(deck + " line " + std::to_string(line) + ": " + why),
        line(line), why(std::move(why)) {}
  int line;
  std::string why;
};

// A deck is at most 28 short lines; anything far larger is not one.
inline constexpr std::size_t kMaxDeckBytes = 64 * 1024;

struct Deck {
  std::string name;                // file name, e.g. "MG23.INP"
  std::vector<std::string> lines;  // without their line ends
  int next = 0;                    // 0-based index of the next line to read
};

// Reads the whole file. Throws RunError when it cannot be opened or read,
// is not a regular file, or is larger than kMaxDeckBytes.
Deck opendeck(const std::string& name);
// A deck from text already in memory (for tests and benchmarks).
Deck deckfromtext(std::string name, std::string_view text);

// Each read takes the next line; a missing or unreadable line throws
// DeckError.
std::string readtitle(Deck& d);   // first 72 characters (the listing pads them)
std::int32_t readint(Deck& d);    // first 2 columns
double readreal(Deck& d);         // first 10 columns

// Field rules, exposed for testing. nullopt = not a number.
// Blanks anywhere in the field are ignored; an all-blank field is 0.
std::optional<std::int32_t> parseint(std::string_view field);
// A field without a decimal point takes its last two digits as decimals.
std::optional<double> parsereal(std::string_view field);

// Deck line numbers are 1-based in every message.
[[noreturn]] void deckerror(const Deck& d, int line, const std::string& what);

// A deck read by module m's layout. DeckError for a line that cannot be
// read.
Inputs readinputs(Module m, Deck& d);

}  // namespace korva
