// The C++ runtime's default terminate handler, as the programs have it.
//
// Each program installs its own handler first thing in main (see
// signal_policy.h), so the runtime's default one, which names the type of an
// uncaught exception, can only run before that. It is defined here as the
// runtime's terse form is, an abort, and linked into the programs only, so
// that tests keep the named exception. That keeps the default handler and
// the demangler it needs out of the static programs: 48 KB less code, and a
// page less of data that a static PIE relocates, and so copies, at every
// start.
#include <cstdlib>
#include <exception>

#if defined(__GLIBCXX__)
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
#endif
