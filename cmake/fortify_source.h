/* Forced into every compilation of a hardened build (-include): defines
   _FORTIFY_SOURCE where the compile flags optimise (-O1 or more, whatever
   the build type) and neither the flags nor the compiler define it already.
   So a packager's -D_FORTIFY_SOURCE=N stands as given, and a build type
   without optimisation flags still gets it from CXXFLAGS' -O2. The C
   library checks these calls only when the code is optimised, and warns
   when the macro is set without it. */
#if defined(__OPTIMIZE__) && !defined(_FORTIFY_SOURCE)
#define _FORTIFY_SOURCE 2
#endif
