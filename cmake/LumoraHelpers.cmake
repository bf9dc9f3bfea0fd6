# lumora_add_gtests(DIR <folder> LIBS <targets...> [QT | QT_WIDGETS] [ENV <vars...>] [LABELS <labels...>])
# Every <folder>/*_test.cpp becomes its own test executable, each case discovered
# by CTest and run in a process of its own; a parameterised suite names its
# cases with a name generator (tests/support/ParamName.h). QT gives the tests a
# QGuiApplication, QT_WIDGETS a QApplication. LABELS become the CTest labels of
# every case (`ctest -L <label>`).
include(GoogleTest)

# The cache folder (XDG_CACHE_HOME) of the QML test runs: the QML engine keeps
# its compiled files there, which must not land in the user's home. (The gtest
# programs' mains set a private one themselves.)
set(LUMORA_TEST_CACHE_ENV "XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache")
# Test programs do not lie beside the picture decoder: they are told its folder.
set(LUMORA_TEST_DECODER_ENV "PICTURE_DECODER_PATH=${CMAKE_BINARY_DIR}/app")

function(lumora_add_gtests)
  cmake_parse_arguments(ARG "QT;QT_WIDGETS" "DIR" "LIBS;ENV;LABELS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS "${ARG_DIR}/*_test.cpp")
  foreach(src IN LISTS test_sources)
    get_filename_component(name "${src}" NAME_WE)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}/tests" "${ARG_DIR}")
    string(REPLACE "/" "_" prefix "${rel}")
    set(target "${prefix}_${name}")
    add_executable(${target} "${src}")
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} lumora_test_support GTest::gtest GTest::gmock)
    if(ARG_QT_WIDGETS)
      target_link_libraries(${target} PRIVATE lumora_test_qt_widgets_main lumora_test_qt_leak_suppressions)
      set(test_env QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software ${ARG_ENV})
    elseif(ARG_QT)
      target_link_libraries(${target} PRIVATE lumora_test_qt_main lumora_test_qt_leak_suppressions)
      set(test_env QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software ${ARG_ENV})
    else()
      target_link_libraries(${target} PRIVATE GTest::gtest_main)
      set(test_env ${ARG_ENV})
    endif()
    list(APPEND test_env ${LUMORA_TEST_DECODER_ENV})
    add_dependencies(${target} picture_decoder)
    # An empty value would be dropped and the next name taken as the value.
    set(properties TIMEOUT 300)
    if(ARG_LABELS)
      list(APPEND properties LABELS "${ARG_LABELS}")
    endif()
    # Parameterised cases are named by their suite's name generator (or index),
    # never by gtest's print of the value, which may hold raw bytes. Listing
    # the cases starts the program: under the sanitizers, which unwind every
    # allocation's whole stack, a Qt test's start took over a minute on a
    # loaded machine.
    if(LUMORA_SANITIZE)
      set(discovery_timeout 300)
    else()
      set(discovery_timeout 60)
    endif()
    gtest_discover_tests(${target}
      NO_PRETTY_VALUES
      DISCOVERY_TIMEOUT ${discovery_timeout}
      PROPERTIES ${properties}
      TEST_PREFIX "${prefix}.")
    # The discovery hands PROPERTIES on as one flat list, which splits a list
    # value: of ENVIRONMENT only the first variable would arrive. A script read
    # after the discovered tests sets the whole list.
    if(test_env)
      set(env_script "${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake")
      file(WRITE "${env_script}" "if(DEFINED ${target}_TESTS)\n"
        "  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT [==[${test_env}]==])\n"
        "endif()\n")
      set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${env_script}")
    endif()
  endforeach()
endfunction()

# lumora_add_qm_bundle(<name> <qm files>)
# Writes <name>.qrc listing the compiled catalogues under ":/translation" and
# compiles it; the generated source is returned in <name>_rcc.
function(lumora_add_qm_bundle name qm_files)
  set(qrc ${CMAKE_CURRENT_BINARY_DIR}/${name}.qrc)
  set(content "<RCC>\n  <qresource prefix=\"/translation\">\n")
  foreach(qm IN LISTS qm_files)
    get_filename_component(file_name ${qm} NAME)
    string(APPEND content "    <file alias=\"${file_name}\">${qm}</file>\n")
  endforeach()
  string(APPEND content "  </qresource>\n</RCC>\n")
  file(CONFIGURE OUTPUT ${qrc} CONTENT "${content}" @ONLY)
  qt5_add_resources(rcc ${qrc})
  set(${name}_rcc ${rcc} PARENT_SCOPE)
endfunction()

# lumora_add_qml_tests(PREFIX <name> RUNNER <target> DIR <folder>
#                      [ENV_MATCH <regex> ENV <vars...>])
# One CTest test per <folder>/tst_*.qml, run by the QuickTest runner: offscreen
# with the software backend, or, for tst_xvfb_*.qml, under xvfb-run with the
# xcb platform (skipped without xvfb-run). Any QML warning fails a test. Tests
# whose name matches ENV_MATCH get the extra environment ENV. Both kinds may
# write screenshots into the build folder (LUMORA_SCREENSHOT_DIR).
function(lumora_add_qml_tests)
  cmake_parse_arguments(ARG "" "PREFIX;RUNNER;DIR;ENV_MATCH" "ENV" ${ARGN})
  file(GLOB qml_tests CONFIGURE_DEPENDS ${ARG_DIR}/tst_*.qml)
  find_program(XVFB_RUN xvfb-run)
  foreach(file IN LISTS qml_tests)
    get_filename_component(name ${file} NAME_WE)
    if(name MATCHES "^tst_xvfb_")
      if(NOT XVFB_RUN)
        continue()
      endif()
      add_test(NAME ${ARG_PREFIX}.${name} COMMAND ${XVFB_RUN} -a $<TARGET_FILE:${ARG_RUNNER}> -input ${file})
      # Under X, Qt's accessibility bridge asks for the session bus; without an
      # address libdbus would try to start one (X11 autolaunch). The test gets an
      # address where no bus listens.
      set(env "QT_QPA_PLATFORM=xcb;QT_QUICK_BACKEND="
        "DBUS_SESSION_BUS_ADDRESS=unix:path=${CMAKE_CURRENT_BINARY_DIR}/no-session-bus")
      list(APPEND env ${LUMORA_XVFB_GL_ENV})
    else()
      add_test(NAME ${ARG_PREFIX}.${name} COMMAND ${ARG_RUNNER} -input ${file})
      set(env "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software")
    endif()
    list(APPEND env "LUMORA_SCREENSHOT_DIR=${CMAKE_CURRENT_BINARY_DIR}" ${LUMORA_TEST_CACHE_ENV}
      ${LUMORA_TEST_DECODER_ENV})
    if(ARG_ENV_MATCH AND name MATCHES "${ARG_ENV_MATCH}")
      list(APPEND env ${ARG_ENV})
    endif()
    set_tests_properties(${ARG_PREFIX}.${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${LUMORA_WINDOW_TEST_TIMEOUT}
      FAIL_REGULAR_EXPRESSION "QWARN")
  endforeach()
endfunction()

# Sanitizer builds draw Xvfb windows with softpipe: llvmpipe's shader
# compiler allocates so much that the sanitizer's full unwinder makes it take
# minutes, and the unwinder can deadlock on the frames its JIT registers.
# Drawn in software and checked by the sanitizers, a window test takes many
# times as long: its time limit, a hang guard, grows with it.
if(LUMORA_SANITIZE)
  set(LUMORA_XVFB_GL_ENV "GALLIUM_DRIVER=softpipe")
  set(LUMORA_WINDOW_TEST_TIMEOUT 600)
else()
  set(LUMORA_XVFB_GL_ENV "")
  set(LUMORA_WINDOW_TEST_TIMEOUT 120)
endif()

# lumora_add_xvfb_gtest(<test name> <gtest target> <gtest filter> [ENV <vars...>])
# Runs some cases of a gtest program on an Xvfb screen of 1280x800 with the
# xcb platform (skipped without xvfb-run).
function(lumora_add_xvfb_gtest name target filter)
  cmake_parse_arguments(ARG "" "" "ENV" ${ARGN})
  find_program(XVFB_RUN xvfb-run)
  if(NOT XVFB_RUN)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x800x24" $<TARGET_FILE:${target}>
    --gtest_filter=${filter})
  # An address where no bus listens: Qt's accessibility bridge would start one.
  set_tests_properties(${name} PROPERTIES TIMEOUT ${LUMORA_WINDOW_TEST_TIMEOUT} ENVIRONMENT
    "QT_QPA_PLATFORM=xcb;DBUS_SESSION_BUS_ADDRESS=unix:path=${CMAKE_CURRENT_BINARY_DIR}/no-session-bus;${LUMORA_XVFB_GL_ENV};${LUMORA_TEST_CACHE_ENV};${LUMORA_TEST_DECODER_ENV};${ARG_ENV}")
endfunction()
