# The browser front end: src/platform/web compiled with emscripten, plus the
# painter-independent damage and letterbox code of the native renderer, and a
# static folder build/web that any file server can serve. Its entry point,
# src/main/WebMain.cpp, sits beside main.cpp: only src/main ties the game to a
# front end, so nothing under src/platform includes the game.
file(GLOB web_srcs CONFIGURE_DEPENDS "${MAKEOVER_FOLDER_web}/*.cpp")
# The page's imports (Js.cpp) hold no code the linker would pull out of an
# archive, so they go straight into the executable.
list(REMOVE_ITEM web_srcs "${MAKEOVER_FOLDER_web}/Js.cpp")
add_library(web STATIC ${web_srcs} "${MAKEOVER_FOLDER_render}/StageDamage.cpp"
            "${MAKEOVER_FOLDER_render}/StagePlan.cpp"
            "${MAKEOVER_FOLDER_render}/StillArt.cpp" "${MAKEOVER_FOLDER_render}/Letterbox.cpp")
makeover_include_root(web web render runtime)
target_include_directories(web PUBLIC "${MAKEOVER_INCLUDE_ROOTS}/web")
target_link_libraries(web PUBLIC runtime)

add_executable(makeover_web "${MAKEOVER_FOLDER_main}/WebMain.cpp" "${MAKEOVER_FOLDER_web}/Js.cpp")
makeover_include_root(makeover_web main web render runtime)
target_include_directories(makeover_web PRIVATE "${MAKEOVER_INCLUDE_ROOTS}/makeover_web")
target_link_libraries(makeover_web PRIVATE web game)
# The calls in from the page catch whatever the game throws, so that a fault
# stops the game with a message instead of unwinding into the browser. The
# engine's own exceptions, not the toolchain's JavaScript emulation: that one
# sends every call that may throw out to a JavaScript trampoline and back, a
# crossing per call that multiplied WebKit's misexecuted starts (its wasm
# tiers, installing code while the game runs, now and then misrun it).
target_compile_options(makeover_web PRIVATE -fwasm-exceptions)
set_target_properties(makeover_web PROPERTIES OUTPUT_NAME makeover SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/wasm")
target_link_options(makeover_web PRIVATE
  -fwasm-exceptions
  -sMODULARIZE=1 -sEXPORT_NAME=createMakeover -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sFILESYSTEM=1 -sFORCE_FILESYSTEM=1
  -sEXPORTED_FUNCTIONS=_main,_web_begin,_web_load,_web_fault,_web_start,_web_waiting,_web_pointer,_web_frame,_web_saved,_web_save_failed,_web_invalidate,_web_prepare,_web_query
  -sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString)

# The packer reads each sound through the runtime's WAV reader, run by node:
# one reading of a WAV for the window, the checker and the page. One file, as
# this toolchain's node loader would fetch a separate .wasm by URL.
add_executable(wavread "${CMAKE_SOURCE_DIR}/tools/wavread/main.cpp")
target_link_libraries(wavread PRIVATE runtime)
target_link_options(wavread PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
                    -sSINGLE_FILE=1)
set_target_properties(wavread PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")

find_program(MAKEOVER_NODE node REQUIRED)
set(MAKEOVER_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "The static folder of the browser build")
file(GLOB_RECURSE web_page CONFIGURE_DEPENDS "${MAKEOVER_FOLDER_web}/page/*")
file(GLOB web_assets CONFIGURE_DEPENDS "${MAKEOVER_ASSETS_DIR}/*.json" "${MAKEOVER_ASSETS_DIR}/sounds/*")
add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/web-packed.stamp"
  COMMAND "${MAKEOVER_NODE}" "${MAKEOVER_FOLDER_web}/pack.mjs" --wasm "${CMAKE_BINARY_DIR}/wasm"
          --assets "${MAKEOVER_ASSETS_DIR}" --page "${MAKEOVER_FOLDER_web}/page" --cache "${CMAKE_BINARY_DIR}/pack-cache"
          --wavread "${CMAKE_BINARY_DIR}/tools/wavread.js"
          --out "${MAKEOVER_WEB_OUT}"
  COMMAND "${CMAKE_COMMAND}" -E touch "${CMAKE_BINARY_DIR}/web-packed.stamp"
  DEPENDS makeover_web wavread "${MAKEOVER_FOLDER_web}/pack.mjs" ${web_page} ${web_assets}
  COMMENT "Packing the browser build into ${MAKEOVER_WEB_OUT}"
  VERBATIM)
add_custom_target(web_package ALL DEPENDS "${CMAKE_BINARY_DIR}/web-packed.stamp")

# What runs only while the library loads is compiled for size: the page
# downloads it before the first picture, and it runs once. Not the JSON
# reader: for size its lexer reads each character through calls of its own,
# and WebKit, compiling such a hot callee while the reading runs, misran the
# start there three times as often as with those calls inlined.
foreach(src runtime/LibraryLoader runtime/SymbolParser runtime/LibraryChecks runtime/JsonFields
            runtime/SymbolFiles runtime/FontOutliner runtime/WavData runtime/BoundedFile links/LinkTable)
  set_property(SOURCE "${CMAKE_SOURCE_DIR}/src/${src}.cpp" DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY
               COMPILE_OPTIONS -Oz)
endforeach()
