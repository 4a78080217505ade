# Helpers that keep each folder's CMakeLists.txt to a few lines. docs/BUILD-TIME.md says how they
# keep the build fast and what a new folder must do.

set(ZOVA_RESOURCES_DIR ${CMAKE_SOURCE_DIR}/resources)
# Sources per unity file: measured on two cores (docs/BUILD-TIME.md); a larger batch saves front-end
# work, a smaller one keeps both cores busy and a one-file change cheap.
set(ZOVA_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity file (0: unity builds off)")

# Removes from the list the files of subfolders that declare targets of their own (a folder with
# its own CMakeLists.txt below `root`).
function(zova_drop_nested_targets list_var root)
  file(GLOB_RECURSE nested_lists CONFIGURE_DEPENDS ${root}/*/CMakeLists.txt)
  set(kept ${${list_var}})
  foreach(nested ${nested_lists})
    get_filename_component(nested_dir ${nested} DIRECTORY)
    list(FILTER kept EXCLUDE REGEX "^${nested_dir}/")
  endforeach()
  set(${list_var} ${kept} PARENT_SCOPE)
endfunction()

# Unity files: the sources of one folder are compiled together, ZOVA_UNITY_BATCH_SIZE at a time,
# never with another folder's. So the file-local names of a file only meet those of its own
# folder, and a new file elsewhere cannot move a clash into a folder nobody touched.
function(zova_unity target)
  if(NOT ZOVA_UNITY_BATCH_SIZE GREATER 0)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  list(SORT sources)
  set(folder "")
  set(count 0)
  set(group 0)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    get_filename_component(dir ${path} DIRECTORY)
    if(NOT dir STREQUAL folder OR count EQUAL ZOVA_UNITY_BATCH_SIZE)
      math(EXPR group "${group} + 1")
      set(folder ${dir})
      set(count 0)
    endif()
    math(EXPR count "${count} + 1")
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${target}_${group}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# zova_library(<name> [SHARED|STATIC] [DEPS targets...] [PRIVATE_DEPS targets...]
#              [ALSO_DIRS dirs...])
# Builds every .cpp under the folder (recursively, but not into subfolders with a CMakeLists.txt of
# their own), and under ALSO_DIRS, into one library, built as unity files. Libraries under Zova/
# and tools/ are static; the platform layer and the two frameworks are shared, so the process has
# one copy of their state (one run loop, one clock, one notification centre ...).
function(zova_library name)
  cmake_parse_arguments(A "SHARED;STATIC" "" "DEPS;PRIVATE_DEPS;ALSO_DIRS" ${ARGN})
  set(patterns)
  foreach(dir ${CMAKE_CURRENT_SOURCE_DIR} ${A_ALSO_DIRS})
    get_filename_component(dir ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND patterns ${dir}/*.cpp ${dir}/*.c)
  endforeach()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${patterns})
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  zova_drop_nested_targets(srcs ${CMAKE_CURRENT_SOURCE_DIR})
  file(RELATIVE_PATH where ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(app_code FALSE)
  if(where MATCHES "^(Zova|tools)(/|$)")
    set(app_code TRUE)
  endif()
  if(NOT srcs)
    # A folder that holds only headers so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
    return()
  elseif(A_STATIC OR (app_code AND NOT A_SHARED))
    add_library(${name} STATIC ${srcs})
  else()
    add_library(${name} SHARED ${srcs})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  zova_unity(${name})
endfunction()

# zova_test(DEPS targets... [THREADS] [OWN_PROCESS cases...] [LAUNCHER command] [NEEDS targets...])
# Adds every .cpp of the folder to the test program of its area: tests/Platform/** builds
# test_platform, tests/Zova/** test_zova, and so on (one link per area). CTest runs one process
# per test suite; each case named under OWN_PROCESS ("Suite.Case", or "Suite.*") gets a process of
# its own instead (a first use of a process-wide object), see zova_test_case for one that also
# needs settings. THREADS marks a folder whose tests are where threads meet (queues, contexts, the
# network loop): its files build the area's second program, test_<area>_threads, whose suites
# carry the CTest label "threads", the set CI runs under ThreadSanitizer (docs/BUILD-TIME.md).
# LAUNCHER (a path below the checkout) starts every test process of the area through it
# (scripts/with-display for the desktop tests); listing the cases runs the program alone. NEEDS
# names targets built with the program (files a test reads that the build writes, say), also when
# only the program is built.
function(zova_test)
  cmake_parse_arguments(A "THREADS" "LAUNCHER" "DEPS;OWN_PROCESS;NEEDS" ${ARGN})
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zova_test: unexpected arguments ${A_UNPARSED_ARGUMENTS} (the program is named after the area)")
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  zova_drop_nested_targets(srcs ${CMAKE_CURRENT_SOURCE_DIR})
  file(RELATIVE_PATH where ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" area "${where}")
  string(TOLOWER "${area}" area)
  if(A_THREADS)
    string(APPEND area "_threads")
  endif()
  set_property(GLOBAL APPEND PROPERTY ZOVA_TEST_AREAS ${area})
  set_property(GLOBAL APPEND PROPERTY ZOVA_TEST_${area}_SOURCES ${srcs})
  set_property(GLOBAL APPEND PROPERTY ZOVA_TEST_${area}_DEPS ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY ZOVA_TEST_${area}_NEEDS ${A_NEEDS})
  foreach(case ${A_OWN_PROCESS})
    set_property(GLOBAL APPEND PROPERTY ZOVA_TEST_${area}_OWN "${case}")
  endforeach()
  if(A_LAUNCHER)
    set_property(GLOBAL PROPERTY ZOVA_TEST_${area}_LAUNCHER "${CMAKE_SOURCE_DIR}/${A_LAUNCHER}")
  endif()
endfunction()

# zova_test_case(<area> <Suite.Case or Suite.*> [ENVIRONMENT VAR=value...] [NEEDS targets...])
# A case (or suite) of an area's test program in a process of its own, with these settings; it
# leaves its suite's process. Generator expressions are allowed in the values; NEEDS names targets
# that must be built with the program (a library the case loads, say).
function(zova_test_case area case)
  cmake_parse_arguments(A "" "" "ENVIRONMENT;NEEDS" ${ARGN})
  list(JOIN A_ENVIRONMENT "|" environment)
  set_property(GLOBAL APPEND PROPERTY ZOVA_TEST_${area}_OWN "${case}|${environment}")
  set_property(GLOBAL APPEND PROPERTY ZOVA_TEST_${area}_NEEDS ${A_NEEDS})
endfunction()

# Makes the test program of every area; the root CMakeLists.txt calls it after every folder.
function(zova_add_test_programs)
  # Builds only the programs of the "threads" set: `cmake --build ... --target zova_thread_tests`.
  add_custom_target(zova_thread_tests)
  get_property(areas GLOBAL PROPERTY ZOVA_TEST_AREAS)
  list(REMOVE_DUPLICATES areas)
  foreach(area ${areas})
    get_property(srcs GLOBAL PROPERTY ZOVA_TEST_${area}_SOURCES)
    get_property(deps GLOBAL PROPERTY ZOVA_TEST_${area}_DEPS)
    get_property(own GLOBAL PROPERTY ZOVA_TEST_${area}_OWN)
    get_property(needs GLOBAL PROPERTY ZOVA_TEST_${area}_NEEDS)
    get_property(launcher GLOBAL PROPERTY ZOVA_TEST_${area}_LAUNCHER)
    list(REMOVE_DUPLICATES deps)
    set(program test_${area})
    add_executable(${program} ${srcs})
    set(labels "")
    if(area MATCHES "_threads$")
      set(labels threads)
      add_dependencies(zova_thread_tests ${program})
    endif()
    if(needs)
      add_dependencies(${program} ${needs})
    endif()
    target_link_libraries(${program} PRIVATE ${deps} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${program} PRIVATE ${CMAKE_SOURCE_DIR})
    zova_unity(${program})

    # The cases are listed when CTest starts, so the list always matches the program.
    set(own_file ${CMAKE_CURRENT_BINARY_DIR}/${program}_own_process.txt)
    file(GENERATE OUTPUT ${own_file} CONTENT "$<JOIN:${own},\n>\n")
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${program}_suites.cmake)
    file(GENERATE OUTPUT ${include_file} CONTENT
      "set(ZOVA_TEST_PROGRAM \"$<TARGET_FILE:${program}>\")\n\
set(ZOVA_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")\n\
set(ZOVA_TEST_OWN_PROCESS_FILE \"${own_file}\")\n\
set(ZOVA_TEST_LABELS \"${labels}\")\n\
set(ZOVA_TEST_LAUNCHER \"${launcher}\")\n\
include(\"${CMAKE_SOURCE_DIR}/cmake/ZovaTestSuites.cmake\")\n")
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  endforeach()
endfunction()

# zova_bench(<name> DEPS targets...)
# One Google Benchmark executable from every .cpp in the folder; run by hand, never by CTest.
function(zova_bench name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
  # Every benchmark program and nothing else: what `scripts/bench` builds.
  if(NOT TARGET zova_benchmarks)
    add_custom_target(zova_benchmarks)
  endif()
  add_dependencies(zova_benchmarks ${name})
endfunction()
