#ifndef BRIXNEL_WEB_WEB_API_H_
#define BRIXNEL_WEB_WEB_API_H_

#include <cstddef>

// The page's way into the programs: a C interface that the page's worker
// calls through the module's exports. A run's files live in memory between
// brixnel_web_put() and the next brixnel_web_reset(); each run goes through
// the programs' own entry points, so that the page gets their exact bytes,
// messages and statuses.
extern "C" {

// The results a run leaves, for brixnel_web_result_*.
enum BrixnelWebPart {
  kBrixnelWebStdout = 0,    // what the run printed on standard output
  kBrixnelWebStderr = 1,    // brixdump's warnings and message
  kBrixnelWebSwitches = 2,  // switches.lmp as the run left it
  kBrixnelWebAnimated = 3,  // animated.lmp as the run left it
};

// Forgets every file and result.
void brixnel_web_reset();

// Makes room for the next input file's `size` bytes, for the caller to fill
// before brixnel_web_put(); returns where they go, or null when memory ran
// out. The bytes are written once, into the buffer the file keeps.
char* brixnel_web_input(size_t size);

// Makes the bytes filled in since brixnel_web_input() the input file `name`;
// a definition file's name gets ".DAT" as brixnel supplies it when
// `definition` is not 0. Returns 0, or -1 when memory ran out.
int brixnel_web_put(const char* name, int definition);

// Runs brixnel with the command line `argv` over the files put; returns its
// status, or -1 when memory ran out.
int brixnel_web_brixnel(int argc, const char* const* argv);

// Runs brixdump with the command line `argv` over the files put, its text's
// lines ending in CR LF when `crlf` is not 0, else LF; returns its status, or
// -1 when memory ran out.
int brixnel_web_brixdump(int argc, const char* const* argv, int crlf);

// Returns 1 if the last run left `part` (a table it created), else 0.
int brixnel_web_has_result(int part);
// Returns the bytes of `part` as the last run left them, and their count.
const char* brixnel_web_result_data(int part);
size_t brixnel_web_result_size(int part);

// Returns the version that brixnel --version prints, without the name.
const char* brixnel_web_version();
}

#endif  // BRIXNEL_WEB_WEB_API_H_
