// MG29 program entry: one run of the module in the current folder.
#include "frame.h"
#include "mg29.h"

int main() {
  return korva::runmodule(korva::Module::MG29, mg29::evaluate,
                          mg29::writelisting);
}
