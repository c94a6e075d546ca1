// MG26 program entry: one run of the partitioning module in the current folder.
#include "evaluation/frame.h"
#include "models/mg26/mg26.h"

int main() {
  return korva::runmodule(korva::Module::MG26, mg26::evaluate,
                          mg26::writelisting);
}
