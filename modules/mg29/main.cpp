// MG29 program entry: one run of the module frame with the MG29 body.
#include "frame.h"
#include "mg29.h"

int main() { return korva::runmodule("MG29", mg29::run); }
