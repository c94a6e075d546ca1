// korva-batch: many scenarios from a file, results as a table.
#include "batch.h"
#include "evaluation/core.h"
#include "evaluation/curve.h"

int main(int argc, char** argv) {
  const korva::batch::Engine engine{korva::evaluate, korva::evaluateat, korva::listing,
                                    korva::routemodule, korva::version, korva::course};
  return korva::batch::batchmain(argc, argv, engine);
}
