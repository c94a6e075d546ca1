// korva-batch on MG23's core alone, for the program tests.
#include "batch.h"
#include "mg23engine.h"

int main(int argc, char** argv) {
  return korva::batch::batchmain(argc, argv, korva::batch::testing::kMG23Engine);
}
