/* The yardstick korva-batch on one core is measured against: the least a
 * program must do for a table of scenarios, as a minimal C program. It
 * reads the CSV file named (the header row, then one scenario per line,
 * fields split at commas), reads every field with strtod and writes one
 * number per row (their sum) to standard output. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  FILE* in = argc > 1 ? fopen(argv[1], "rb") : stdin;
  if (!in) return 1;
  static char buffer[1 << 16];
  setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  char* line = NULL;
  size_t size = 0;
  ssize_t n;
  int header = 1;
  while ((n = getline(&line, &size, in)) > 0) {
    if (header) {
      header = 0;
      continue;
    }
    double sum = 0;
    char* p = line;
    for (;;) {
      char* end;
      const double v = strtod(p, &end);
      if (end != p) sum += v;
      char* comma = memchr(end, ',', (size_t)(line + n - end));
      if (!comma) break;
      p = comma + 1;
    }
    printf("%.17g\n", sum);
  }
  free(line);
  return fclose(stdout) == 0 ? 0 : 1;
}
