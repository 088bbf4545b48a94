# add_app_test(NAME SOURCES a.cpp ... LIBS lib ... [GUI] [LABELS l ...])
# A Qt Test executable registered with CTest. GUI tests run on the offscreen platform.
function(add_app_test name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS;LABELS" ${ARGN})
  qt_add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test testsupport ${T_LIBS})
  # One copy of the platform libraries with the preview module (src/platform/report).
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  add_test(NAME ${name} COMMAND ${name})
  # A home of its own in the build tree: no test reads or changes the user's settings or data.
  set(home ${CMAKE_CURRENT_BINARY_DIR}/${name}.home)
  set(env "QT_QPA_PLATFORM=offscreen" "LANG=C.UTF-8" "LC_ALL=" ${NP_SANITIZER_ENV}
      "XDG_CONFIG_HOME=${home}/config" "XDG_DATA_HOME=${home}/data")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 120)
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
