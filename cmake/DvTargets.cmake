# Helpers shared by every folder's CMakeLists.

set(DV_WARNINGS -Wall -Wextra -Werror -Wno-unused-parameter)

# The default preset joins each target's units into batches (CMAKE_UNITY_BUILD), so that the
# standard library is parsed once a batch rather than once a unit. File-local names are therefore
# unique within a target. These units are compiled alone all the same: each includes a system
# header that cannot share a unit with the platform layer. Xlib defines None, Bool, Status, True,
# False and Success as macros and Window at global scope; FreeImage declares RGBQUAD, BITMAPINFO
# and BITMAPINFOHEADER, which the platform declares too; glib, which the SVG library's header
# brings first, defines TRUE and FALSE as macros.
set(DV_UNITS_COMPILED_ALONE
    outside/DVGC/src/PictureCodec.cpp
    platform/win32/gdi/src/imagefile.cpp
    platform/win32/html/src/decode.cpp
    platform/win32/ole/tests/x11_clipboard_test.cpp
    platform/win32/user/src/x11/drag_source.cpp
    platform/win32/user/src/x11/keys.cpp
    platform/win32/user/src/x11/shared_pixels.cpp
    platform/win32/user/src/x11/x11_driver.cpp
    platform/toolkit/src/images/SvgLibrary.cpp)

function(_dv_units_compiled_alone target)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE absolute)
    cmake_path(RELATIVE_PATH absolute BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE relative)
    if(relative IN_LIST DV_UNITS_COMPILED_ALONE)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# dv_library(NAME [STATIC] SOURCES ... LIBS ...): a layer or system library.
function(dv_library name)
  cmake_parse_arguments(A "STATIC;MODULE" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  if(A_STATIC)
    add_library(${name} STATIC ${A_SOURCES})
  elseif(A_MODULE)
    add_library(${name} MODULE ${A_SOURCES})
  else()
    add_library(${name} SHARED ${A_SOURCES})
  endif()
  target_compile_options(${name} PRIVATE ${DV_WARNINGS})
  _dv_units_compiled_alone(${name})
  # Only what the public headers declare (between DV_EXPORTS_BEGIN and DV_EXPORTS_END, see
  # pal/visibility.h) leaves a library; everything else stays inside it.
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden
                                           VISIBILITY_INLINES_HIDDEN ON)
  # A library's calls to the functions it exports are bound when it is linked, not looked up over
  # every loaded object at each start. So a function must have one home: code linked into a
  # shared library is not linked into the programs that load it as well (see DVPDMProxy_headers).
  if(NOT A_STATIC)
    target_link_options(${name} PRIVATE -Wl,-Bsymbolic-functions)
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${name} PUBLIC dvpal_visibility ${A_LIBS} PRIVATE ${A_PRIVATE_LIBS})
endfunction()

# dv_program(NAME SOURCES ... LIBS ...)
function(dv_program name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${DV_WARNINGS})
  _dv_units_compiled_alone(${name})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
endfunction()

# dv_test(NAME SOURCES ... LIBS ...): a GoogleTest binary registered with ctest.
# Tests run with the build's bin folder as their working directory so that
# child programs and modules are found the way a program finds them. A test outside the sandbox
# fixture still gets a sandbox of the build's own, never the person's.
function(dv_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${DV_WARNINGS})
  _dv_units_compiled_alone(${name})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${DV_BIN_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "DV_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
                       ENVIRONMENT_MODIFICATION "DV_PAL_ROOT=set:${CMAKE_BINARY_DIR}/test-sandbox/${name}")
endfunction()

# dv_file_version(TARGET a.b.c.d): the file version a module or program reports through
# GetFileVersionInfoW. Every call adds a line "<file name> <version>" to one manifest beside the
# binaries, <bin>/file-versions.txt, written when the build is generated.
function(dv_file_version target version)
  if(NOT version MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "dv_file_version(${target} ${version}): the version must be four numbers a.b.c.d")
  endif()
  set_property(GLOBAL APPEND PROPERTY DV_FILE_VERSIONS "$<TARGET_FILE_NAME:${target}> ${version}")
  get_property(scheduled GLOBAL PROPERTY DV_FILE_VERSIONS_SCHEDULED)
  if(NOT scheduled)
    set_property(GLOBAL PROPERTY DV_FILE_VERSIONS_SCHEDULED TRUE)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _dv_write_file_versions)
  endif()
endfunction()

function(_dv_write_file_versions)
  get_property(lines GLOBAL PROPERTY DV_FILE_VERSIONS)
  list(JOIN lines "\n" content)
  file(GENERATE OUTPUT ${DV_BIN_DIR}/file-versions.txt
       CONTENT "# File versions of the binaries of this folder: <file name> <a.b.c.d>\n${content}\n")
endfunction()
