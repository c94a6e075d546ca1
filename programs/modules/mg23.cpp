// MG23 program entry: one run of the worst-case module in the current folder.
#include "evaluation/frame.h"
#include "models/mg23/mg23.h"

int main() {
  return korva::runmodule(korva::Module::MG23, mg23::evaluate,
                          mg23::writelisting);
}
