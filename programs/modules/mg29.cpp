// MG29 program entry: one run of the module in the current folder.
#include "models/mg29/mg29.h"
#include "run.h"

int main() { return korva::runmodule(mg29::kDescription); }
