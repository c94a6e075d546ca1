// MG26 program entry: one run of the partitioning module in the current folder.
#include "models/mg26/mg26.h"
#include "run.h"

int main() { return korva::runmodule(mg26::kDescription); }
