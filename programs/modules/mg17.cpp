// MG17 program entry: one run of the mass-transfer and partitioning module
#include "models/mg17/mg17.h"
#include "run.h"

int main() { return korva::runmodule(mg17::kDescription); }
