// One module run: read the deck, call the core, write the listing.
#include "run.h"

#include <csignal>
#include <cstdio>
#include <functional>

#include "evaluation/evaluate.h"
#include "inputs/deck.h"
#include "io/replacefile.h"
#include "views/listing/sections.h"

namespace korva {

namespace {

using Core = std::function<Result(const Inputs&)>;

// The listing and report of a run from deck text already in hand (or the
// report of a deck that could not be had).
int run(Module m, Deck* d, const std::string& deckerror, const Core& evaluate,
        View view, std::string& listing, std::string& report) {
  if (!d) {
    report = deckerror;
  } else {
    try {
      const Inputs in = readinputs(m, *d);
      const Result r = evaluate(in);
      if (r.error) report = reporttext(m, *r.error);
      listing = listingtext(in, r, view);
      return r.error ? 1 : 0;
    } catch (const RunError& e) {
      report = e.what();
    } catch (const NotFinite& e) {
      // A view met a value it cannot print: nothing of the listing stands.
      report = e.what();
    }
  }
  listing = reportlisting(report);
  return 1;
}

int textrun(Module m, std::string_view deck, const Core& evaluate, View view,
            std::string& listing, std::string* report) {
  Deck d = deckfromtext(deckname(m), deck);
  std::string why;
  const int status = run(m, &d, "", evaluate, view, listing, why);
  if (report) *report = why;
  return status;
}

int filerun(Module m, const Core& evaluate, View view) {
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

}  // namespace

int runtext(Module m, std::string_view deck, Evaluate evaluate, View view,
            std::string& listing, std::string* report) {
  return textrun(m, deck, evaluate, view, listing, report);
}

int runmodule(Module m, Evaluate evaluate, View view) {
  return filerun(m, evaluate, view);
}

int runmodule(const ModelDescription& d) {
  return filerun(d.module, [&d](const Inputs& in) { return evaluate(d, in); }, d.view);
}

int runtext(const ModelDescription& d, std::string_view deck, std::string& listing,
            std::string* report) {
  return textrun(d.module, deck, [&d](const Inputs& in) { return evaluate(d, in); }, d.view,
                 listing, report);
}

}  // namespace korva
