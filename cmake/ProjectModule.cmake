# project_folder(<library> [CLANG_SUITE] [SUBDIRS dir ...] [LAYERS part ...] [DEPS ...]
#                [TEST_DEPS ...] [EXCLUDE file ...] [SOURCES extra ...])
#   The static library of one folder: every *.cpp of the folder and of its
#   SUBDIRS (not of its tests/) but the excluded ones, plus extra (for
#   example generated) sources.
#   LAYERS names the sub-folders in the order their includes run, bottom-up,
#   "." for the folder's own files: it stands for SUBDIRS, and the
#   folder_includes test fails on an include of a later part.
#   Headers are included by their path from the source root ("dbm/dbm.h").
#
#   DEPS are exactly the libraries the folder's code includes. They are linked
#   PRIVATE: a folder that uses another must name it itself, so a call against
#   the one-way flow of the folders does not link.
#
#   Tests: every tests/*_test.cpp becomes its own GoogleTest executable
#   <library>_<name>, registered with CTest under the label "unit"; the other
#   *.cpp files of tests/ form a support library <library>_test_support linked
#   into each of them; each may take a minute on 2 cores (a third of its
#   timeout). Tests link their library, its DEPS and TEST_DEPS (what
#   only the tests include, for example another folder's test support).
#   CLANG_SUITE puts every test of the folder into the clang tree's suite.
function(project_folder library)
  cmake_parse_arguments(ARG "CLANG_SUITE" "" "SUBDIRS;LAYERS;DEPS;TEST_DEPS;EXCLUDE;SOURCES"
                        ${ARGN})
  foreach(part ${ARG_LAYERS})
    if(NOT part STREQUAL ".")
      list(APPEND ARG_SUBDIRS ${part})
    endif()
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(subdir ${ARG_SUBDIRS})
    file(GLOB subdir_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${subdir}/*.cpp)
    list(APPEND sources ${subdir_sources})
  endforeach()
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(sources OR ARG_SOURCES)
    add_library(${library} STATIC ${sources} ${ARG_SOURCES})
    product_build(${library})
    target_include_directories(${library} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
    if(ARG_DEPS)
      target_link_libraries(${library} PRIVATE ${ARG_DEPS})
    endif()
  else()
    # A folder without code yet: headers only, which may use their DEPS.
    add_library(${library} INTERFACE)
    target_include_directories(${library} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
    if(ARG_DEPS)
      target_link_libraries(${library} INTERFACE ${ARG_DEPS})
    endif()
  endif()
  set(test_links ${library} ${ARG_DEPS} ${ARG_TEST_DEPS})

  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    list(REMOVE_ITEM support ${tests})
  endif()
  set(support_library "")
  if(support)
    set(support_library ${library}_test_support)
    add_library(${support_library} STATIC ${support})
    test_build(${support_library} SUPPORT)
    target_link_libraries(${support_library} PUBLIC ${test_links} GTest::gtest)
  endif()
  foreach(test ${tests})
    get_filename_component(name ${test} NAME_WE)
    set(target ${library}_${name})
    add_executable(${target} ${test})
    test_build(${target})
    target_link_libraries(${target} PRIVATE ${test_links} ${support_library}
                          GTest::gtest GTest::gtest_main)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES LABELS unit TIMEOUT 180
                         WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    if(ARG_CLANG_SUITE)
      clang_suite(TARGETS ${target} TESTS ${target})
    endif()
  endforeach()
endfunction()
