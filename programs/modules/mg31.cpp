// MG31 program entry: one run of the module in the current folder.
#include "models/mg31/mg31.h"
#include "run.h"

int main() { return korva::runmodule(mg31::kDescription); }
