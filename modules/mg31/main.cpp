// MG31 program entry: the frame runs the deck MG31.INP into MG31.LIS.
#include "frame.h"
#include "mg31.h"

int main() { return korva::runmodule("MG31", mg31::run); }
