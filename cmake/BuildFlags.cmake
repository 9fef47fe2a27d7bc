# Flags by the kind of target, so that `make test` fits a 2-core machine.
#
# product_build(<library>)
#   A folder's library. The sanitizer tree (Debug) builds it at -O1: the
#   sanitizers and asserts keep every check, and the oracles that run whole
#   searches through it finish 5-50 times sooner than at -O0.
#
# test_build(<target> [SUPPORT])
#   A test executable, or with SUPPORT a test support library. Test code is
#   most of what a tree compiles and none of what is measured: test bodies
#   are built at -O0 in every tree, and with gcc they share one precompiled
#   GoogleTest header (its parsing was a fifth of each test's compile).
#   Support libraries (the oracles' reference explorers, the fixtures) are
#   built at -O1 in the Release and sanitizer trees, so that the oracles
#   run fast. Executables link with lld where it is installed: each links
#   the static libraries of its folder and those below, and the default
#   linker spends most of a test's build there.
#
# clang_suite(TARGETS <target>... TESTS <test>...)
#   Marks tests for the clang Release tree (`make test-clang`), which
#   builds only the targets named here (the custom target clang_suites)
#   and runs the tests labelled "clang": the verdict suites, so that an
#   answer that depends on the compiler fails the build.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" TEST_LINKER_LLD)

# Line tables are enough for the sanitizers' reports, and full debug
# information doubles what the tree writes and links.
if(SANITIZE)
  add_compile_options(-g1)
endif()

function(product_build target)
  if(SANITIZE)
    target_compile_options(${target} PRIVATE -O1)
  endif()
endfunction()

# clang refuses a precompiled header built with other flags; gcc takes it
# or, where a flag differs, reads the header itself.
set(TEST_PCH OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(TEST_PCH ON)
  file(WRITE ${CMAKE_BINARY_DIR}/test_pch.cpp "// holds only the tests' precompiled header\n")
  add_library(test_pch STATIC ${CMAKE_BINARY_DIR}/test_pch.cpp)
  target_link_libraries(test_pch PRIVATE GTest::gtest)
  target_compile_options(test_pch PRIVATE -O0)
  target_precompile_headers(test_pch PRIVATE <gtest/gtest.h>)
endif()

function(test_build target)
  cmake_parse_arguments(ARG "SUPPORT" "" "" ${ARGN})
  get_target_property(kind ${target} TYPE)
  if(ARG_SUPPORT)
    if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$" OR SANITIZE)
      target_compile_options(${target} PRIVATE -O1)
    endif()
  else()
    target_compile_options(${target} PRIVATE -O0)
    if(TEST_PCH)
      target_precompile_headers(${target} REUSE_FROM test_pch)
    endif()
  endif()
  if(TEST_LINKER_LLD AND kind STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE -fuse-ld=lld)
  endif()
endfunction()

set_property(GLOBAL PROPERTY CLANG_SUITE_TARGETS "")
function(clang_suite)
  cmake_parse_arguments(ARG "" "" "TARGETS;TESTS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY CLANG_SUITE_TARGETS ${ARG_TARGETS})
  foreach(test ${ARG_TESTS})
    set_property(TEST ${test} APPEND PROPERTY LABELS clang)
  endforeach()
endfunction()
