# lumora_add_gtests(DIR <folder> LIBS <targets...> [QT])
# Every <folder>/*_test.cpp becomes its own test executable, each case discovered
# by CTest and run in a process of its own.
include(GoogleTest)

function(lumora_add_gtests)
  cmake_parse_arguments(ARG "QT" "DIR" "LIBS;ENV" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS "${ARG_DIR}/*_test.cpp")
  foreach(src IN LISTS test_sources)
    get_filename_component(name "${src}" NAME_WE)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}/tests" "${ARG_DIR}")
    string(REPLACE "/" "_" prefix "${rel}")
    set(target "${prefix}_${name}")
    add_executable(${target} "${src}")
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} lumora_test_support GTest::gtest GTest::gmock)
    if(ARG_QT)
      target_link_libraries(${target} PRIVATE lumora_test_qt_main lumora_test_qt_leak_suppressions)
      set(test_env QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software ${ARG_ENV})
    else()
      target_link_libraries(${target} PRIVATE GTest::gtest_main)
      set(test_env ${ARG_ENV})
    endif()
    gtest_discover_tests(${target}
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 300 ENVIRONMENT "${test_env}"
      TEST_PREFIX "${prefix}.")
  endforeach()
endfunction()
