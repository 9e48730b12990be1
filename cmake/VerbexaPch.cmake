# Precompiled headers. Nearly every source file parses the Qt headers again, and every test
# file GoogleTest's too: that parse is a quarter to a half of the file's build. A few headers
# are precompiled once, each in a library of its own, and every target reuses the one of its
# kind: the libraries below the user interface one of Qt Core and Qt Gui, the windows one with
# Qt Widgets as well, the tests the same with GoogleTest. They hold no Qt Test header, whose
# contents depend on each test's own Qt modules and folders. clang refuses a precompiled header
# made with other flags than its user's, and g++ warns (-Winvalid-pch), which VERBEXA_WERROR
# makes an error. A build through a compiler cache goes without: the headers' absolute paths
# differ from one build tree to the next, so every tree would miss the cache once.
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(_pch_default OFF)
else()
  set(_pch_default ON)
endif()
option(VERBEXA_PCH "Precompile the Qt and GoogleTest headers" ${_pch_default})

# verbexa_pch_target(<name> LIBS ... HEADERS ...): the library whose only work is to
# precompile HEADERS with the flags that LIBS give.
function(verbexa_pch_target name)
  cmake_parse_arguments(ARG "" "" "LIBS;HEADERS" ${ARGN})
  set(_source ${PROJECT_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${_source})
    file(WRITE ${_source} "// The precompiled header is all this library is built for.\n")
  endif()
  add_library(${name} STATIC ${_source})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  # -pthread also sets a language mode, which must be the same for the header and its users.
  target_compile_options(${name} PRIVATE -pthread)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} verbexa_options)
  target_precompile_headers(${name} PRIVATE
    <algorithm> <functional> <memory> <optional> <string> <vector> ${ARG_HEADERS})
endfunction()

if(VERBEXA_PCH)
  verbexa_pch_target(verbexa_pch_core LIBS Qt6::Gui HEADERS <QtCore> <QtGui>)
  verbexa_pch_target(verbexa_pch_widgets LIBS Qt6::Widgets HEADERS <QtCore> <QtGui> <QtWidgets>)
endif()

# verbexa_use_pch(<target> <kind>): the target builds with the precompiled headers of its kind
# (core, widgets, test_core or test_widgets).
function(verbexa_use_pch target kind)
  if(VERBEXA_PCH AND TARGET verbexa_pch_${kind})
    target_compile_options(${target} PRIVATE -pthread)
    target_precompile_headers(${target} REUSE_FROM verbexa_pch_${kind})
  endif()
endfunction()

# verbexa_use_pch_for_libraries(): each library of the program takes the headers of its layer.
function(verbexa_use_pch_for_libraries)
  get_property(_libraries GLOBAL PROPERTY VERBEXA_LIBRARIES)
  foreach(_library IN LISTS _libraries)
    get_target_property(_dir ${_library} SOURCE_DIR)
    file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR}/src ${_dir})
    if(_folder IN_LIST VERBEXA_BELOW_UI_FOLDERS)
      verbexa_use_pch(${_library} core)
    else()
      verbexa_use_pch(${_library} widgets)
    endif()
  endforeach()
endfunction()
