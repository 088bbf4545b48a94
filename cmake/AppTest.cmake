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

# Real glibc locales, compiled into the build tree by the CTest fixture "locales"
# (tests/CMakeLists.txt): with LOCPATH pointing there, Qt switches the C library to the
# locale of LANG at start, as on a user's desktop where the locale is installed.
set(NP_LOCPATH ${PROJECT_BINARY_DIR}/locales)
set(NP_REAL_LOCALES pt_BR.UTF-8 en_US.UTF-8 de_DE.UTF-8)

# add_locale_runs(NAME [LOCALES l ...]): runs the add_app_test NAME again under each real
# locale (all of NP_REAL_LOCALES by default), as NAME_<language_TERRITORY>.
function(add_locale_runs name)
  cmake_parse_arguments(L "" "" "LOCALES" ${ARGN})
  if(NOT L_LOCALES)
    set(L_LOCALES ${NP_REAL_LOCALES})
  endif()
  foreach(locale IN LISTS L_LOCALES)
    string(REGEX REPLACE "\\..*$" "" short "${locale}")
    add_test(NAME ${name}_${short} COMMAND ${name})
    set(home ${CMAKE_CURRENT_BINARY_DIR}/${name}_${short}.home)
    set(env "QT_QPA_PLATFORM=offscreen" "LANG=${locale}" "LC_ALL=" "LOCPATH=${NP_LOCPATH}" ${NP_SANITIZER_ENV}
        "XDG_CONFIG_HOME=${home}/config" "XDG_DATA_HOME=${home}/data")
    set_tests_properties(${name}_${short} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 120 FIXTURES_REQUIRED locales)
    get_test_property(${name} LABELS labels)
    if(labels)
      set_tests_properties(${name}_${short} PROPERTIES LABELS "${labels}")
    endif()
  endforeach()
endfunction()
