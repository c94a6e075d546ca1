// MG23 program entry: one run of the worst-case module in the current folder.
#include "models/mg23/mg23.h"
#include "run.h"

int main() { return korva::runmodule(mg23::kDescription); }
