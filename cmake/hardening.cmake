# How the programs are compiled and linked: statically, and hardened.
#
# A static program starts without loading the C++ runtime's shared
# libraries, which is most of what a run on a small file costs. On Linux it
# is linked as a static PIE (-static-pie), so that it is loaded at a random
# address like any dynamic program, and hardened with the usual flags: a
# strong stack protector, _FORTIFY_SOURCE, stack clash protection, control
# flow protection where the target has it, and full RELRO with BIND_NOW. On
# Windows the programs are static and marked for ASLR with 64-bit entropy and
# DEP (--dynamicbase, --high-entropy-va, --nxcompat).
#
# Measured side by side on a 100-line file (bench/run.py, the two builds
# alternating, two runs): 1.047 and 1.042 times bench/floor.c hardened
# against 1.038 and 1.029 without (-DBRIXNEL_HARDEN=OFF), about 1 % more,
# within the 5 % that the hardening may cost.
#
# Included before the targets: it adds the compile flags to brixnel_flags,
# which everything the project builds links. brixnel_program_link_options
# (TARGET...) then sets the programs' link flags.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)

# Sanitizers and fuzzers need neither, and do not link statically.
set(brixnel_gnu_like OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  set(brixnel_gnu_like ON)
endif()
set(brixnel_harden OFF)
if(BRIXNEL_HARDEN AND brixnel_gnu_like AND NOT brixnel_instrumented)
  set(brixnel_harden ON)
endif()

# Flags that only some compilers or targets take are added where they are
# accepted, so that any GCC or clang builds with -Werror.
function(brixnel_add_compile_flag_if_supported flag)
  string(MAKE_C_IDENTIFIER "brixnel_cxx_has${flag}" var)
  check_cxx_compiler_flag("${flag}" ${var})
  if(${var})
    target_compile_options(brixnel_flags INTERFACE "${flag}")
  endif()
endfunction()

if(brixnel_gnu_like)
  # The build directories do not show in the objects, so that two builds of
  # one source in different directories give the same programs.
  brixnel_add_compile_flag_if_supported(
    "-ffile-prefix-map=${CMAKE_CURRENT_SOURCE_DIR}=.")
  brixnel_add_compile_flag_if_supported(
    "-ffile-prefix-map=${CMAKE_CURRENT_BINARY_DIR}=.")
endif()

set(brixnel_static_pie OFF)
if(brixnel_harden AND NOT WIN32)
  brixnel_add_compile_flag_if_supported(-fstack-protector-strong)
  brixnel_add_compile_flag_if_supported(-fstack-clash-protection)
  brixnel_add_compile_flag_if_supported(-fcf-protection)
  # _FORTIFY_SOURCE where the flags optimise and do not set it themselves,
  # decided as each file is compiled (cmake/fortify_source.h), so that it
  # composes with whatever build type and flags a packager uses.
  target_compile_options(brixnel_flags INTERFACE
    "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/fortify_source.h")
  if(BRIXNEL_STATIC)
    set(CMAKE_REQUIRED_FLAGS -fPIE)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
    check_cxx_source_compiles(
      "#include <string>\nint main(int argc, char**) { return std::string(argc, 'x').size() == 7; }"
      brixnel_links_static_pie)
    # The relative relocations, which a static PIE applies to itself before
    # main, packed (DT_RELR): a 43 KB table of them becomes 400 bytes, and
    # a run on a small file about 2 % shorter (9 of 530 us). The C library
    # applies them from 2.36 on; an older linker only warns about the flag.
    set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie -Wl,-z,pack-relative-relocs)
    check_cxx_source_compiles(
      "#include <string>\n#if !defined(__GLIBC__) || !__GLIBC_PREREQ(2, 36)\n#error the C library does not apply packed relocations\n#endif\nint main(int argc, char**) { return std::string(argc, 'x').size() == 7; }"
      brixnel_links_packed_relocs FAIL_REGEX "pack-relative-relocs ignored")
    unset(CMAKE_REQUIRED_FLAGS)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    set(brixnel_static_pie ${brixnel_links_static_pie})
  endif()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()

# Sets the link flags of the programs TARGET...
function(brixnel_program_link_options)
  if(brixnel_instrumented OR NOT brixnel_gnu_like)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    if(BRIXNEL_STATIC AND NOT APPLE)
      if(brixnel_static_pie)
        target_link_options(${target} PRIVATE -static-pie)
        if(brixnel_links_packed_relocs)
          target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs)
        endif()
      else()
        target_link_options(${target} PRIVATE -static)
      endif()
    endif()
    if(brixnel_harden AND WIN32)
      target_link_options(${target} PRIVATE
        -Wl,--dynamicbase -Wl,--nxcompat -Wl,--high-entropy-va)
    elseif(brixnel_harden AND NOT APPLE)
      target_link_options(${target} PRIVATE -Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)
    endif()
  endforeach()
endfunction()
