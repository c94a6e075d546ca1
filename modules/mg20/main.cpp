// MG20 program entry: reads MG20.INP, writes MG20.LIS.
#include "frame.h"
#include "mg20.h"

int main() { return korva::runmodule("MG20", mg20::run); }
