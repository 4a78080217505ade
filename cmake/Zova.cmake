# Helpers that keep each folder's CMakeLists.txt to a few lines.

set(ZOVA_RESOURCES_DIR ${CMAKE_SOURCE_DIR}/resources)

# zova_library(<name> [SHARED|STATIC] [DEPS targets...] [PRIVATE_DEPS targets...] [SOURCES_DIR dir])
# Builds every .cpp under the folder (recursively) into one library.
function(zova_library name)
  cmake_parse_arguments(A "SHARED;STATIC" "SOURCES_DIR" "DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT A_SOURCES_DIR)
    set(A_SOURCES_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${A_SOURCES_DIR}/*.cpp ${A_SOURCES_DIR}/*.c)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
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
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    ZOVA_SOURCE_RESOURCES="${ZOVA_RESOURCES_DIR}"
    ZOVA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
