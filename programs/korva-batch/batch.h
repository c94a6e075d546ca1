// korva-batch as a function of its command line, so that tests can run it
// in process.
#pragma once

namespace korva::batch {

// Exit status: 0 every row ok or advice, 1 some row error, 2 a command line
// that is wrong or a file that cannot be read or written, 130 / 143 stopped
// by SIGINT / SIGTERM.
int batchmain(int argc, char** argv);

}  // namespace korva::batch
