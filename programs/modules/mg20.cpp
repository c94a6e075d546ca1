// MG20 program entry: one run of the mass-transfer module in the current folder.
#include "models/mg20/mg20.h"
#include "run.h"

int main() { return korva::runmodule(mg20::kDescription); }
