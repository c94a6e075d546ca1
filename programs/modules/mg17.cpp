// MG17 program entry: one run of the mass-transfer and partitioning module
// in the current folder.
#include "evaluation/frame.h"
#include "models/mg17/mg17.h"

int main() {
  return korva::runmodule(korva::Module::MG17, mg17::evaluate,
                          mg17::writelisting);
}
