# Flags by the kind of target, so that `make test` fits a 2-core machine.
#
# product_build(<library>)
#   A folder's library. The sanitizer tree (Debug) builds it at -O1: the
#   sanitizers and asserts keep every check, and the oracles that run whole
#   searches through it finish 5-50 times sooner than at -O0.
#
# test_build(<target> [SUPPORT])
#   A test executable, or with SUPPORT a test support library. In the
#   Release tree test code is built at -O1: it is most of what the tree
#   compiles and none of what is measured. In the sanitizer tree support
#   libraries (the oracles' reference explorers) get -O1 too, the test
#   bodies stay at -O0 for their stack traces. Executables link with lld
#   where it is installed: each links the static libraries of its folder
#   and those below, and the default linker spends most of a test's build
#   there.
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

function(test_build target)
  cmake_parse_arguments(ARG "SUPPORT" "" "" ${ARGN})
  if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$" OR (SANITIZE AND ARG_SUPPORT))
    target_compile_options(${target} PRIVATE -O1)
  endif()
  get_target_property(kind ${target} TYPE)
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
