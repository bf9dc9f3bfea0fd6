# lumora_add_gtests(DIR <folder> LIBS <targets...> [QT | QT_WIDGETS] [ENV <vars...>] [LABELS <labels...>])
# Every <folder>/*_test.cpp becomes its own test executable, each case discovered
# by CTest and run in a process of its own. QT gives the tests a
# QGuiApplication, QT_WIDGETS a QApplication. LABELS become the CTest labels of
# every case (`ctest -L <label>`).
include(GoogleTest)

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
    # An empty value would be dropped and the next name taken as the value.
    set(properties TIMEOUT 300)
    if(test_env)
      list(APPEND properties ENVIRONMENT "${test_env}")
    endif()
    if(ARG_LABELS)
      list(APPEND properties LABELS "${ARG_LABELS}")
    endif()
    gtest_discover_tests(${target}
      DISCOVERY_TIMEOUT 60
      PROPERTIES ${properties}
      TEST_PREFIX "${prefix}.")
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
