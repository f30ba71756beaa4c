include(GoogleTest)

# The recorded dumps and the helpers every test folder shares ("support/test_data.h").
function(tonesmith_test_support target)
  target_compile_definitions(${target} PRIVATE TONESMITH_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endfunction()

# tonesmith_add_gtest(NAME src... [LIBS lib...]): a GoogleTest binary registered with ctest.
function(tonesmith_add_gtest name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE GTest::gtest_main ${ARG_LIBS})
  tonesmith_test_support(${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# tonesmith_add_qtest(NAME src... [LIBS lib...]): a QTest binary (widgets, event loop) run offscreen.
function(tonesmith_add_qtest name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  tonesmith_test_support(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
