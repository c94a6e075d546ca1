/* The yardstick a module process is measured against: the least a program
 * must do for one run, as a minimal static C program. It reads a 28-line
 * deck (YARD.INP) and writes a 30-line listing (YARD.LIS) in the current
 * folder. */
#include <stdio.h>

int main(void) {
  char line[128];
  double sum = 0;
  int lines = 0;
  FILE* in = fopen("YARD.INP", "rb");
  if (!in) return 1;
  while (fgets(line, sizeof line, in)) {
    double v;
    if (sscanf(line, "%lf", &v) == 1) sum += v;
    ++lines;
  }
  fclose(in);
  FILE* out = fopen("YARD.LIS", "wb");
  if (!out) return 1;
  for (int i = 0; i < 30; ++i)
    fprintf(out, "      %-52s%10.2E\r\n", "A LISTING LINE OF THE YARDSTICK",
            sum * i + lines);
  return fclose(out) == 0 ? 0 : 1;
}
