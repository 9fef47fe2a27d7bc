# static_runtime(<executable>)
#   Links the executable without shared libraries when every archive it needs
#   is installed. A process maps libxml2, ICU and the C and C++ runtimes whole
#   and the kernel faults their pages in by the window, about 2.5 MB resident
#   before the first state: a third of a small verification's peak. A static
#   link keeps only the code that is called. Sanitizer and fuzzing builds
#   link as usual (their runtimes are shared), and so does a machine that
#   lacks an archive.
#
#   libxml2's HTTP and FTP clients and ICU's converters stay out: the
#   definitions in static_runtime_unreached.cpp fail as those would
#   without a network or a converter, so that no archive member that calls
#   dlopen, getaddrinfo or gethostbyname (which glibc serves only through
#   its shared libraries) is linked.
#
#   Position independent, because the unwinder then searches the sorted
#   frame table the linker writes; a plain static link registers the frames
#   and sorts them all at the first exception (about 25 M instructions, and
#   loading throws). Relative relocations packed, so that the startup does
#   not read a quarter megabyte of them.
include(CheckLinkerFlag)

option(STATIC_RUNTIME "Link the server and bench/verify statically where the archives are there" ON)

set(static_runtime_usable OFF)
if(STATIC_RUNTIME AND NOT SANITIZE AND NOT FUZZ)
  set(static_runtime_archives "")
  set(static_runtime_missing "")
  # libxml2 and what it calls, in link order.
  foreach(name xml2 z lzma)
    find_library(STATIC_ARCHIVE_${name} NAMES lib${name}.a)
    if(STATIC_ARCHIVE_${name})
      list(APPEND static_runtime_archives ${STATIC_ARCHIVE_${name}})
    else()
      list(APPEND static_runtime_missing lib${name}.a)
    endif()
  endforeach()
  find_path(STATIC_RUNTIME_XML2_INCLUDE libxml/nanohttp.h PATH_SUFFIXES libxml2)
  find_path(STATIC_RUNTIME_ICU_INCLUDE unicode/ucnv.h)
  foreach(header XML2 ICU)
    if(NOT STATIC_RUNTIME_${header}_INCLUDE)
      list(APPEND static_runtime_missing "the ${header} headers")
    endif()
  endforeach()
  check_linker_flag(CXX "-static-pie" STATIC_RUNTIME_LINKS)
  if(NOT STATIC_RUNTIME_LINKS)
    list(APPEND static_runtime_missing "a -static-pie link")
  endif()
  if(static_runtime_missing)
    message(STATUS "server and bench/verify link shared libraries: no ${static_runtime_missing}")
  else()
    set(static_runtime_usable ON)
    add_library(static_runtime_unreached OBJECT ${CMAKE_CURRENT_LIST_DIR}/static_runtime_unreached.cpp)
    target_include_directories(static_runtime_unreached SYSTEM PRIVATE
                               ${STATIC_RUNTIME_XML2_INCLUDE} ${STATIC_RUNTIME_ICU_INCLUDE})
    set(static_runtime_options -static-pie -Wl,--gc-sections)
    check_linker_flag(CXX "-static-pie;-Wl,-z,pack-relative-relocs" STATIC_RUNTIME_PACKS_RELOCS)
    if(STATIC_RUNTIME_PACKS_RELOCS)
      list(APPEND static_runtime_options -Wl,-z,pack-relative-relocs)
    endif()
  endif()
endif()

# What modellang links for libxml2: the archives in an executable marked by
# static_runtime, the shared library everywhere else.
add_library(static_runtime_xml2 INTERFACE)
if(static_runtime_usable)
  target_link_libraries(static_runtime_xml2 INTERFACE ${static_runtime_archives} m)
endif()
set(XML2_FOR_TARGET
    "$<IF:$<BOOL:$<TARGET_PROPERTY:STATIC_RUNTIME>>,static_runtime_xml2,LibXml2::LibXml2>")

# The test beside it fails when the executable asks for a program
# interpreter after all, that is when a dependency brought a shared library
# back in.
function(static_runtime target)
  if(static_runtime_usable)
    set_target_properties(${target} PROPERTIES STATIC_RUNTIME ON)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:static_runtime_unreached>)
    target_link_options(${target} PRIVATE ${static_runtime_options})
    if(CMAKE_READELF)
      add_test(NAME ${target}_links_no_shared_library
               COMMAND sh -c "headers=$(\"$1\" -lW \"$0\") && ! printf %s \"$headers\" | grep -q INTERP"
                       $<TARGET_FILE:${target}> ${CMAKE_READELF})
      set_tests_properties(${target}_links_no_shared_library PROPERTIES LABELS unit)
    endif()
  endif()
endfunction()
