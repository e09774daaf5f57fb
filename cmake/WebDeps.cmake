# The C libraries of the browser build, compiled from Debian's source
# packages by scripts/web-deps.sh (once; later runs find them built).
set(MAKEOVER_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Where scripts/web-deps.sh installs")
# A prefix made by an older recipe is made again.
file(STRINGS "${CMAKE_SOURCE_DIR}/scripts/web-deps.sh" deps_recipe REGEX "^recipe=")
string(REGEX REPLACE "^recipe=\"([^\"]*)\".*" "\\1" deps_recipe "${deps_recipe}")
set(deps_done "")
if(EXISTS "${MAKEOVER_WEB_DEPS}/.done")
  file(READ "${MAKEOVER_WEB_DEPS}/.done" deps_done)
  string(STRIP "${deps_done}" deps_done)
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/scripts/web-deps.sh")
if(NOT EXISTS "${MAKEOVER_WEB_DEPS}/lib/libfreetype.a" OR NOT deps_done STREQUAL deps_recipe)
  message(STATUS "Building the C libraries for the browser (scripts/web-deps.sh)")
  execute_process(COMMAND bash "${CMAKE_SOURCE_DIR}/scripts/web-deps.sh" RESULT_VARIABLE deps_status)
  if(NOT deps_status EQUAL 0 OR NOT EXISTS "${MAKEOVER_WEB_DEPS}/lib/libfreetype.a")
    message(FATAL_ERROR "The browser build needs FreeType compiled for WebAssembly; scripts/web-deps.sh failed "
                        "(scripts/setup-web.sh installs what it needs)")
  endif()
endif()

add_library(PkgConfig::FREETYPE STATIC IMPORTED)
set_target_properties(PkgConfig::FREETYPE PROPERTIES
  IMPORTED_LOCATION "${MAKEOVER_WEB_DEPS}/lib/libfreetype.a"
  INTERFACE_INCLUDE_DIRECTORIES "${MAKEOVER_WEB_DEPS}/include/freetype2")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${MAKEOVER_WEB_DEPS}/include")

# The loaders report a broken library by throwing inside themselves. Only the
# files that catch pay for it (the engine's exceptions, as in Web.cmake).
# Which files catch is read from the code.
file(GLOB_RECURSE game_sources "${CMAKE_SOURCE_DIR}/src/runtime/*.cpp" "${CMAKE_SOURCE_DIR}/src/app/*.cpp"
     "${CMAKE_SOURCE_DIR}/src/links/*.cpp" "${CMAKE_SOURCE_DIR}/src/screens/*.cpp"
     "${CMAKE_SOURCE_DIR}/src/makeover/*.cpp" "${CMAKE_SOURCE_DIR}/src/main/*.cpp")
foreach(src ${game_sources})
  file(READ "${src}" text)
  if(text MATCHES "catch \\(")
    set_source_files_properties("${src}" DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTIES COMPILE_OPTIONS "-fwasm-exceptions")
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${src}")
  endif()
endforeach()
