// MG20 program entry: one run of the mass-transfer module in the current folder.
#include "evaluation/frame.h"
#include "models/mg20/mg20.h"

int main() {
  return korva::runmodule(korva::Module::MG20, mg20::evaluate,
                          mg20::writelisting);
}
