/* The floor of a run on a large file: the file work that a program must do
 * and nothing else, in one process, in 64 KiB read(2) and write(2) calls.
 * The steps run in the order given:
 *   -r FILE        open FILE, read it to its end, close it
 *   -w FILE BYTES  create FILE with truncation, write BYTES zero bytes,
 *                  close it
 *   -R FILE BYTES  replace FILE: write BYTES zero bytes to a new file
 *                  beside it, close it and rename it over FILE, as an
 *                  output that appears only whole is written
 * A conversion is "-r IN -w switches.lmp N -r IN -w animated.lmp M" (it
 * reads its input once per table), a dump to standard output "-r
 * switches.lmp -r animated.lmp -w OUT TEXT_BYTES", a dump with -o the same
 * with -R, a check "-r IN".
 *
 * usage: floor_io STEP... ; exits 1 if a step fails, 2 on bad arguments.
 * Linked statically, like brixnel. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char buffer[64 * 1024];

static int read_all(const char *path) {
  int in = open(path, O_RDONLY);
  if (in < 0) return 1;
  ssize_t got;
  while ((got = read(in, buffer, sizeof buffer)) > 0) {
  }
  close(in);
  return got < 0;
}

static int write_zeros(const char *path, long long bytes) {
  int out = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) return 1;
  /* The buffer may hold input bytes: what is written must not depend on
   * the input, so it is cleared once here. */
  memset(buffer, 0, sizeof buffer);
  while (bytes > 0) {
    size_t n = bytes < (long long)sizeof buffer ? (size_t)bytes : sizeof buffer;
    if (write(out, buffer, n) != (ssize_t)n) return 1;
    bytes -= (long long)n;
  }
  return close(out) != 0;
}

static int replace_with_zeros(const char *path, long long bytes) {
  char temporary[4096];
  if (strlen(path) + sizeof ".floor" > sizeof temporary) return 1;
  strcpy(temporary, path);
  strcat(temporary, ".floor");
  if (write_zeros(temporary, bytes)) return 1;
  return rename(temporary, path) != 0;
}

int main(int argc, char **argv) {
  for (int i = 1; i < argc;) {
    if (strcmp(argv[i], "-r") == 0 && i + 1 < argc) {
      if (read_all(argv[i + 1])) return 1;
      i += 2;
    } else if (strcmp(argv[i], "-w") == 0 && i + 2 < argc) {
      if (write_zeros(argv[i + 1], atoll(argv[i + 2]))) return 1;
      i += 3;
    } else if (strcmp(argv[i], "-R") == 0 && i + 2 < argc) {
      if (replace_with_zeros(argv[i + 1], atoll(argv[i + 2]))) return 1;
      i += 3;
    } else {
      return 2;
    }
  }
  return 0;
}
