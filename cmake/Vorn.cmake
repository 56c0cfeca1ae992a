# vorn_test(NAME SOURCES... LIBS ... [APP title [WEB]]): one GoogleTest executable
# registered with CTest, linked with the test kit. With APP, its main creates the
# program's application object with that title (testkit/qt_main.cpp); WEB also
# registers the preview's URL scheme first, as the editor does.
# Tests run with the fixture folder and the program folder in their environment.
function(vorn_test name)
  cmake_parse_arguments(T "WEB" "APP" "SOURCES;LIBS;LABELS" ${ARGN})
  if(T_APP)
    add_executable(${name} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/testkit/qt_main.cpp)
    target_compile_definitions(${name} PRIVATE VORN_TEST_APP_TITLE="${T_APP}")
    if(T_WEB)
      target_compile_definitions(${name} PRIVATE VORN_TEST_WEB_SCHEME)
    endif()
    set(main_lib vorn_platform_gui)
  else()
    add_executable(${name} ${T_SOURCES})
    set(main_lib GTest::gtest_main)
  endif()
  # Tests stay out of the program folder.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vorn_testkit GTest::gtest ${main_lib})
  # Tests reach their fixtures as "tests/...".
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    VORN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VORN_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    VORN_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    VORN_CORPUS_DIR="${VORN_CORPUS_BUILD_DIR}")
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;VORN_UNATTENDED=1"
               LABELS "${T_LABELS}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# vorn_fuzz(NAME SOURCES... LIBS ... [CORPUS dir...]): a libFuzzer target and a
# short CTest run of it (label "fuzz") over its corpus folders.
# Longer runs: scripts/fuzz.
set(VORN_FUZZ_SECONDS 15 CACHE STRING "Seconds per fuzz target in the CTest run")
function(vorn_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;CORPUS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set(work ${CMAKE_BINARY_DIR}/fuzz-work/${name})
  file(MAKE_DIRECTORY ${work})
  add_test(NAME fuzz.${name}
    COMMAND ${name} -max_total_time=${VORN_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=10
            -artifact_prefix=${work}/ ${work} ${F_CORPUS})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz)
endfunction()

# vorn_include_root(TARGET FOLDER [PUBLIC|INTERFACE]): the target's headers are
# included as "FOLDER/name.h" through a root that holds FOLDER alone, so that
# a library reaches the headers of the libraries it links and no others.
function(vorn_include_root target folder)
  set(scope PUBLIC)
  if(ARGN)
    set(scope ${ARGN})
  endif()
  set(root ${CMAKE_BINARY_DIR}/include-roots/${folder})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()
