// MG31 program entry: one run of the module in the current folder.
#include "evaluation/frame.h"
#include "models/mg31/mg31.h"

int main() {
  return korva::runmodule(korva::Module::MG31, mg31::evaluate,
                          mg31::writelisting);
}
