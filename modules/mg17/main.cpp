// MG17 program entry: reads MG17.INP, writes MG17.LIS.
#include "frame.h"
#include "mg17.h"

int main() { return korva::runmodule("MG17", mg17::run); }
