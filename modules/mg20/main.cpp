// MG20 program entry: one run of the mass-transfer module in the current folder.
#include "frame.h"
#include "mg20.h"

int main() {
  return korva::runmodule(korva::Module::MG20, mg20::evaluate,
                          mg20::writelisting);
}
