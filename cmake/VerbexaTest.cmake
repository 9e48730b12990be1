# verbexa_add_test(<name> SOURCES ... [LIBS ...] [LABEL <area>] [FIXTURES <dir>] [WIDGETS] [OWN_MAIN])
#
# One GoogleTest executable whose cases become CTest tests labelled with their
# area, so `ctest -L settings` runs one area. Every test runs in the environment
# of verbexa_test_environment, so no test can touch the real home folder. WIDGETS
# gives the test a QApplication instead of a QGuiApplication. FIXTURES names a
# folder of input files, reachable in the test as VERBEXA_FIXTURES. OWN_MAIN is for a test
# that makes its own application object: its sources hold main, and no harness is linked.
include(GoogleTest)
find_package(GTest REQUIRED)

# verbexa_test_environment(<variable>): the environment every test and fuzz target
# runs in: the offscreen platform, HOME and the XDG folders inside the build tree,
# numbers and texts in one locale, and the sanitizers' options.
function(verbexa_test_environment out)
  set(_home ${PROJECT_BINARY_DIR}/test-home)
  file(MAKE_DIRECTORY ${_home} ${_home}/run)
  file(CHMOD ${_home}/run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(${out}
    QT_QPA_PLATFORM=offscreen
    HOME=${_home}
    XDG_DATA_HOME=${_home}/.local/share
    XDG_CONFIG_HOME=${_home}/.config
    XDG_CACHE_HOME=${_home}/.cache
    XDG_RUNTIME_DIR=${_home}/run
    LC_ALL=C.UTF-8
    # intercept_tls_get_addr=0: the sanitizer runtime of this compiler (clang 14) takes a
    # thread's dynamic TLS block that happens to start 16 bytes into a page for one with an old
    # glibc header, reads a wild range from the words before it, and the leak check's tracer dies
    # on it after the test has passed ("Tracer caught signal 11"). Where a block lands depends on
    # the heap, so the crash comes and goes with unrelated changes and with the machine's load.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp
    PARENT_SCOPE)
endfunction()

# The tests' precompiled headers have been tried with clang only, which builds the sanitized tests.
if(VERBEXA_PCH AND VERBEXA_TESTS AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  verbexa_pch_target(verbexa_pch_test_core LIBS Qt6::Gui GTest::gtest GTest::gmock
    HEADERS <gtest/gtest.h> <gmock/gmock.h> <QtCore> <QtGui>)
  verbexa_pch_target(verbexa_pch_test_widgets LIBS Qt6::Widgets GTest::gtest GTest::gmock
    HEADERS <gtest/gtest.h> <gmock/gmock.h> <QtCore> <QtGui> <QtWidgets>)
endif()

# _verbexa_automoc_where_needed(<target>): called once the calling folder's list is read, so
# that sources added after the target count too. The target keeps Qt's moc step only when one
# of its sources, or the header beside one, declares a Q_OBJECT, Q_GADGET or Q_NAMESPACE. Few
# test programs do, and the step costs each program a scan of its sources and a file to compile.
function(_verbexa_automoc_where_needed target)
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  foreach(_source IN LISTS _sources)
    if(NOT IS_ABSOLUTE ${_source})
      set(_source ${_dir}/${_source})
    endif()
    get_filename_component(_folder ${_source} DIRECTORY)
    get_filename_component(_base ${_source} NAME_WE)
    foreach(_file IN ITEMS ${_source} ${_folder}/${_base}.h)
      if(EXISTS ${_file})
        file(STRINGS ${_file} _declares REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA")
        if(_declares)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

function(_verbexa_automoc_later target)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _verbexa_automoc_where_needed [[${target}]])")
endfunction()

function(verbexa_add_test name)
  cmake_parse_arguments(ARG "WIDGETS;OWN_MAIN" "LABEL;FIXTURES" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    get_filename_component(ARG_LABEL ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  _verbexa_automoc_later(${name})
  if(ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE verbexa_test_support)
  elseif(ARG_WIDGETS)
    target_link_libraries(${name} PRIVATE verbexa_testmain_widgets)
  else()
    target_link_libraries(${name} PRIVATE verbexa_testmain_core)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock Qt6::Test verbexa_options)
  if(ARG_WIDGETS OR ARG_OWN_MAIN)
    verbexa_use_pch(${name} test_widgets)
  else()
    verbexa_use_pch(${name} test_core)
  endif()
  if(ARG_FIXTURES)
    get_filename_component(_fix ${ARG_FIXTURES} ABSOLUTE)
    target_compile_definitions(${name} PRIVATE VERBEXA_FIXTURES="${_fix}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${name}_TESTS
    PROPERTIES
      LABELS ${ARG_LABEL}
      TIMEOUT 300)
  # gtest_discover_tests flattens a list-valued property into separate arguments,
  # so only the first variable would reach the tests. A file of our own, read by
  # CTest after the discovered tests, gives each of them the whole environment.
  verbexa_test_environment(_env)
  set(_env_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${_env_file}
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${_env}]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_env_file})
endfunction()

# verbexa_add_folder_tests([LIBS ...] [UI_LIBS ...] [WIDGETS]): one test
# executable for each *Test.cpp file in the calling tests/<folder>/, named
# <area>_<File>, labelled <area>, linked to LIBS, with tests/<folder>/fixtures
# as its fixture folder when present. The area is the folder's path under tests/
# with "_" for "/" (a/b gives a_b). The folder's *Support.cpp files make one
# library, verbexa_test_<area>, built once and linked by each of its tests; its
# headers are found by name from the folder and from its ui/ subfolder. Each
# tests/<folder>/ui/*Test.cpp becomes a widgets test of the same kind, linked to
# UI_LIBS as well (verbexa_<folder>_ui unless given).
function(verbexa_add_folder_tests)
  cmake_parse_arguments(ARG "WIDGETS" "" "LIBS;UI_LIBS" ${ARGN})
  file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" _folder ${_folder})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  file(GLOB _ui_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*Test.cpp)
  file(GLOB _support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Support.cpp)
  set(_fixtures)
  if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/fixtures)
    set(_fixtures FIXTURES ${CMAKE_CURRENT_SOURCE_DIR}/fixtures)
  endif()
  set(_libs ${ARG_LIBS})
  if(_support)
    add_library(verbexa_test_${_folder} STATIC ${_support})
    target_link_libraries(verbexa_test_${_folder} PUBLIC ${ARG_LIBS} verbexa_test_support
      GTest::gtest GTest::gmock Qt6::Test verbexa_options)
    target_include_directories(verbexa_test_${_folder} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    if(_fixtures)
      target_compile_definitions(verbexa_test_${_folder} PRIVATE
        VERBEXA_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures")
    endif()
    set(_libs verbexa_test_${_folder})
  endif()
  set(_extra)
  if(ARG_WIDGETS)
    set(_extra WIDGETS)
  endif()
  foreach(_t IN LISTS _tests)
    get_filename_component(_name ${_t} NAME_WE)
    verbexa_add_test(${_folder}_${_name} SOURCES ${_t}
      LIBS ${_libs} LABEL ${_folder} ${_fixtures} ${_extra})
  endforeach()
  if(_ui_tests)
    set(_ui_libs ${ARG_UI_LIBS})
    if(NOT _ui_libs)
      set(_ui_libs verbexa_${_folder}_ui)
    endif()
    foreach(_t IN LISTS _ui_tests)
      get_filename_component(_name ${_t} NAME_WE)
      verbexa_add_test(${_folder}_${_name} SOURCES ${_t}
        LIBS ${_ui_libs} ${_libs} LABEL ${_folder} ${_fixtures} WIDGETS)
      target_include_directories(${_folder}_${_name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    endforeach()
  endif()
endfunction()

# verbexa_add_display_test(<name> SOURCES ... [LIBS ...] [LABEL <area>] [SHARDS <n>]): one
# widgets test program run as a single CTest test under a real X server
# (xvfb-run, with the xcb platform) for what the offscreen platform cannot do,
# such as OpenGL. Where no X server can be started the program runs offscreen,
# and its tests skip themselves with a message. With SHARDS, the program is run as
# that many CTest tests (<name>_1 ... <name>_<n>), each under an X server of its own
# with its share of the program's tests: a program of many slow windows stays far
# inside the time limit of one test on a busy machine, and the shares run in parallel.
function(verbexa_add_display_test name)
  cmake_parse_arguments(ARG "" "LABEL;SHARDS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    get_filename_component(ARG_LABEL ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  _verbexa_automoc_later(${name})
  target_link_libraries(${name} PRIVATE verbexa_testmain_widgets ${ARG_LIBS} GTest::gtest GTest::gmock
    Qt6::Test verbexa_options)
  verbexa_use_pch(${name} test_widgets)
  verbexa_test_environment(_env)
  # The platform comes from the wrapper. The X server's OpenGL driver leaks and is unloaded
  # before the leak check runs, so its leaks have no module name to suppress them by: leaks are
  # not checked here (the same code runs leak-checked on the offscreen platform).
  list(FILTER _env EXCLUDE REGEX "^QT_QPA_PLATFORM=")
  list(TRANSFORM _env REPLACE "^ASAN_OPTIONS=detect_leaks=1" "ASAN_OPTIONS=detect_leaks=0")
  if(NOT ARG_SHARDS)
    add_test(NAME ${name}
      COMMAND ${PROJECT_SOURCE_DIR}/tests/support/run-with-display $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT 300 ENVIRONMENT "${_env}")
    return()
  endif()
  math(EXPR _last "${ARG_SHARDS} - 1")
  foreach(_shard RANGE ${_last})
    math(EXPR _number "${_shard} + 1")
    add_test(NAME ${name}_${_number}
      COMMAND ${PROJECT_SOURCE_DIR}/tests/support/run-with-display $<TARGET_FILE:${name}>)
    set(_shard_env ${_env} GTEST_TOTAL_SHARDS=${ARG_SHARDS} GTEST_SHARD_INDEX=${_shard})
    set_tests_properties(${name}_${_number} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT 300
      ENVIRONMENT "${_shard_env}")
  endforeach()
endfunction()
