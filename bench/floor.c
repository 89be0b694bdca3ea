/* The floor of a run on a small definition file: the file work that any
 * converter of it must do, and nothing else. Twice: open and read the input
 * to its end, create a table with truncation, write its bytes, close both.
 *
 * usage: floor INPUT SWITCHES_BYTES ANIMATED_BYTES
 * Writes switches.lmp and animated.lmp (zero bytes) in the current
 * directory. Linked statically, like brixnel. */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

static char buffer[64 * 1024];

static int pass(const char *input, const char *table, long bytes) {
  int in = open(input, O_RDONLY);
  if (in < 0) return 1;
  while (read(in, buffer, sizeof buffer) > 0) {
  }
  int out = open(table, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) return 1;
  for (int i = 0; i < (int)sizeof buffer; ++i) buffer[i] = 0;
  while (bytes > 0) {
    long n = bytes < (long)sizeof buffer ? bytes : (long)sizeof buffer;
    if (write(out, buffer, (size_t)n) != n) return 1;
    bytes -= n;
  }
  close(out);
  close(in);
  return 0;
}

int main(int argc, char **argv) {
  if (argc < 4) return 2;
  return pass(argv[1], "switches.lmp", atol(argv[2])) ||
         pass(argv[1], "animated.lmp", atol(argv[3]));
}
