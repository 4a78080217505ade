# Helpers that keep each folder's CMakeLists.txt to a few lines.

set(ZOVA_RESOURCES_DIR ${CMAKE_SOURCE_DIR}/resources)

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

# zova_library(<name> [SHARED|STATIC] [DEPS targets...] [PRIVATE_DEPS targets...]
#              [ALSO_DIRS dirs...])
# Builds every .cpp under the folder (recursively), and under ALSO_DIRS, into one library.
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
  if(NOT srcs)
    # A folder that holds only headers so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
    return()
  elseif(A_STATIC)
    add_library(${name} STATIC ${srcs})
  else()
    add_library(${name} SHARED ${srcs})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE ZOVA_SOURCE_RESOURCES="${ZOVA_RESOURCES_DIR}")
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# zova_test(<name> DEPS targets...)
# One GoogleTest executable from every .cpp in the folder, each case discovered by CTest.
function(zova_test name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  zova_drop_nested_targets(srcs ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    ZOVA_SOURCE_RESOURCES="${ZOVA_RESOURCES_DIR}"
    ZOVA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# zova_bench(<name> DEPS targets...)
# One Google Benchmark executable from every .cpp in the folder; run by hand, never by CTest.
function(zova_bench name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
endfunction()
