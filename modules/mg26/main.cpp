// MG26 program entry: reads MG26.INP, writes MG26.LIS.
#include "frame.h"
#include "mg26.h"

int main() { return korva::runmodule("MG26", mg26::run); }
