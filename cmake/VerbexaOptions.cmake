# Compiler flags shared by every target of the project.
add_library(verbexa_options INTERFACE)
target_compile_options(verbexa_options INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(VERBEXA_WERROR)
  target_compile_options(verbexa_options INTERFACE -Werror)
endif()
target_compile_definitions(verbexa_options INTERFACE
  QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)

if(VERBEXA_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${_san})
  add_link_options(-fsanitize=address,undefined)
endif()

if(VERBEXA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VERBEXA_FUZZ needs clang (configure with CXX=clang++)")
  endif()
  # Coverage for the fuzzers reaches into the libraries they exercise.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# verbexa_add_library(<folder> [LIBS ...]): the library verbexa_<folder> made of
# every source file directly in src/<folder>/ (a ui/ subfolder is a target of its own).
function(verbexa_add_library folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  set(target verbexa_${folder})
  file(GLOB _sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${_sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC verbexa_options ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY VERBEXA_LIBRARIES ${target})
endfunction()
