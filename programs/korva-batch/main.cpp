// korva-batch: many scenarios from a file, results as a table.
#include "batch.h"

int main(int argc, char** argv) { return korva::batch::batchmain(argc, argv); }
