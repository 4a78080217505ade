# Read by CTest when it starts (a TEST_INCLUDE_FILES entry per test program): lists the program's
# cases and registers one test per suite, plus one per case that must run in a process of its own.
# Expects ZOVA_TEST_PROGRAM, ZOVA_SOURCE_DIR (handed to every test: where the checkout is),
# ZOVA_TEST_OWN_PROCESS_FILE, ZOVA_TEST_LABELS (the labels of every test of the program) and
# ZOVA_TEST_LAUNCHER (a command every test process starts through, or empty).

get_filename_component(zova_program_name "${ZOVA_TEST_PROGRAM}" NAME)
if(NOT EXISTS "${ZOVA_TEST_PROGRAM}")
  # Shows up as a failing test instead of silently running nothing.
  add_test("${zova_program_name}_NOT_BUILT" "${ZOVA_TEST_PROGRAM}")
  set_tests_properties("${zova_program_name}_NOT_BUILT" PROPERTIES LABELS "${ZOVA_TEST_LABELS}")
  return()
endif()

execute_process(COMMAND "${ZOVA_TEST_PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE zova_listing RESULT_VARIABLE zova_result TIMEOUT 120)
if(NOT zova_result EQUAL 0)
  add_test("${zova_program_name}_LISTING_FAILED" "${ZOVA_TEST_PROGRAM}" --gtest_list_tests)
  set_tests_properties("${zova_program_name}_LISTING_FAILED" PROPERTIES LABELS "${ZOVA_TEST_LABELS}")
  return()
endif()

# Own-process entries, one a line: "Suite.Case" or "Suite.*", then "|VAR=value" for each setting.
set(zova_own_names)
file(STRINGS "${ZOVA_TEST_OWN_PROCESS_FILE}" zova_own_lines)
foreach(line IN LISTS zova_own_lines)
  string(REPLACE "|" ";" fields "${line}")
  list(POP_FRONT fields name)
  if(name STREQUAL "")
    continue()
  endif()
  list(APPEND zova_own_names "${name}")
  set("zova_own_env_${name}" "${fields}")
endforeach()

# No test sees the developer's desktop: a program that needs a display gets its own through its
# launcher (scripts/with-display sets DISPLAY for the command it runs). Nor the developer's console
# level: tests read what the log writes.
set(zova_no_display "DISPLAY=unset:;WAYLAND_DISPLAY=unset:;ZOVA_CONSOLE_LEVEL=unset:")

# The listing: "Suite." lines (a "  # TypeParam" comment may follow), then "  Case" lines.
string(REPLACE "\n" ";" zova_lines "${zova_listing}")
set(zova_suites)
foreach(line IN LISTS zova_lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    list(APPEND zova_suites "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES zova_suites)

foreach(suite IN LISTS zova_suites)
  set(excluded)
  set(whole_suite_own FALSE)
  foreach(name IN LISTS zova_own_names)
    if(name STREQUAL "${suite}.*")
      set(whole_suite_own TRUE)
    elseif(name MATCHES "^([^.]+)\\." AND CMAKE_MATCH_1 STREQUAL suite)
      list(APPEND excluded "${name}")
    endif()
  endforeach()
  if(whole_suite_own)
    continue()
  endif()
  set(filter "${suite}.*")
  if(excluded)
    list(JOIN excluded ":" negative)
    string(APPEND filter ":-${negative}")
  endif()
  add_test("${suite}" ${ZOVA_TEST_LAUNCHER} "${ZOVA_TEST_PROGRAM}" "--gtest_filter=${filter}")
  set_tests_properties("${suite}" PROPERTIES TIMEOUT 600 ENVIRONMENT "ZOVA_SOURCE_DIR=${ZOVA_SOURCE_DIR}"
                       ENVIRONMENT_MODIFICATION "${zova_no_display}" LABELS "${ZOVA_TEST_LABELS}")
  # The real media engine's suites run alone (the platform's and the app's, whose names hold
  # "GStreamer"): GStreamer 1.22's decodebin3 and HTTP sources race with the machine's load
  # (stalls, a crash as a pipeline stops), and nothing of ours can order them.
  if(suite MATCHES "GStreamer")
    set_tests_properties("${suite}" PROPERTIES RUN_SERIAL TRUE)
  endif()
endforeach()

foreach(name IN LISTS zova_own_names)
  if(name MATCHES "^([^.]+)\\.")
    list(FIND zova_suites "${CMAKE_MATCH_1}" known)
    if(known LESS 0)
      continue()  # a case of another program
    endif()
  endif()
  add_test("${name}" ${ZOVA_TEST_LAUNCHER} "${ZOVA_TEST_PROGRAM}" "--gtest_filter=${name}")
  set_tests_properties("${name}" PROPERTIES TIMEOUT 600 LABELS "${ZOVA_TEST_LABELS}"
                       ENVIRONMENT "ZOVA_SOURCE_DIR=${ZOVA_SOURCE_DIR};${zova_own_env_${name}}"
                       ENVIRONMENT_MODIFICATION "${zova_no_display}")
  # The demo's road plays real media (GStreamer's HTTP sources race under load, as above) and
  # waits on its own timings: its cases take turns, beside the rest.
  # A case may run the whole road twice (about nine minutes on a loaded machine): more room than
  # a suite's ten minutes.
  if(name MATCHES "^DemoDriverTest\\.")
    set_tests_properties("${name}" PROPERTIES RESOURCE_LOCK demo_road TIMEOUT 1800)
  endif()
endforeach()
