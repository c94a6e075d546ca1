// MG29 program entry: one run of the module in the current folder.
#include "evaluation/frame.h"
#include "models/mg29/mg29.h"

int main() {
  return korva::runmodule(korva::Module::MG29, mg29::evaluate,
                          mg29::writelisting);
}
