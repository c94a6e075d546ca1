// libFuzzer target: any bytes as a deck of any module, through the reader,
// the core and the listing. The first byte picks the module; the rest is the
// deck text. A crash, a sanitizer finding, an exception that escapes, a
// completed run whose fraction lies outside 0 to the model's final value,
// or whose listing holds no fraction, is a failure.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "evaluation/core.h"
#include "evaluation/curve.h"
#include "inputs/deck.h"
#include "evaluation/checks.h"
#include "views/listing/sections.h"
#include "inputs/inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const korva::Module m = korva::kModules[data[0] % korva::kModules.size()];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  korva::Deck d = korva::deckfromtext(korva::deckname(m), text);
  korva::Inputs in;
  try {
    in = korva::readinputs(m, d);
  } catch (const korva::RunError&) {
    return 0;  // an unreadable deck is a report, not a run
  }
  const korva::Result r = korva::evaluate(m, in);
  const std::string listing = korva::listing(m, in, r);
  if (listing.empty() || listing.substr(listing.size() - 2) != "\r\n") std::abort();
  if (r.completed()) {
    // The exact value and the listed one alike.
    const double final = korva::finalfraction(m, r.model);
    for (double fm : {r.fm.fm, r.fm.printed}) {
      if (!(fm >= 0 && fm <= 1)) std::abort();
      if (!std::isnan(final) && !(fm <= final)) std::abort();
    }
    if (listing.find("FRACTION MIGRATED") == std::string::npos &&
        listing.find("VERY CLOSE TO ZERO") == std::string::npos)
      std::abort();
  }
  if (r.error && listing.find("      ERROR: " + korva::reporttext(r.module, *r.error)) == std::string::npos)
    std::abort();
  return 0;
}
