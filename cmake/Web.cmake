# The browser program (WebAssembly and its page) and its tests in headless Chromium.

# Debian's emcc runs its JavaScript optimiser under node, which finds acorn only through NODE_PATH.
# Every link carries it, so a plain `cmake --build build/web` works as the preset's build does.
# (Searched by hand: the toolchain confines find_path to the emscripten sysroot.)
unset(NM_NODE_MODULES)
foreach(dir $ENV{NODE_PATH} /usr/share/nodejs /usr/lib/nodejs)
  if(NOT NM_NODE_MODULES AND EXISTS ${dir}/acorn/package.json)
    set(NM_NODE_MODULES ${dir})
  endif()
endforeach()
if(NM_NODE_MODULES)
  set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=${NM_NODE_MODULES}")
endif()

nm_sources(PLATFORM_WEB_SRC src/platform/web)
add_library(platform_web STATIC ${PLATFORM_WEB_SRC})
target_link_libraries(platform_web PUBLIC platform_common nlohmann_json::nlohmann_json)
nm_layer_includes(platform_web platform/web)
target_compile_options(platform_web PRIVATE ${NM_WARNINGS})

set(NM_WEB_SITE ${CMAKE_BINARY_DIR}/site)
add_executable(numbermatch src/app/web/main.cpp src/app/web/WebApp.cpp)
target_link_libraries(numbermatch PRIVATE app_core platform_web)
target_compile_options(numbermatch PRIVATE ${NM_WARNINGS})
set(NM_WEB_JS_LIBRARY ${CMAKE_SOURCE_DIR}/src/platform/web/library_web.js)
set_target_properties(numbermatch PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${NM_WEB_SITE}
  SUFFIX ".js"
  LINK_DEPENDS ${NM_WEB_JS_LIBRARY})
target_link_options(numbermatch PRIVATE
  --js-library=${NM_WEB_JS_LIBRARY}
  -sMODULARIZE=1
  -sEXPORT_NAME=createNumberMatch
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sMIN_WEBGL_VERSION=2
  -sMAX_WEBGL_VERSION=2
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,stringToUTF8,lengthBytesUTF8,HEAPF32,HEAPU8
  -sINCOMING_MODULE_JS_API=canvas,instantiateWasm,print,printErr,onFirstFrame,onStartFailed,onAbort,locateFile,fontFamily,automationSink,onQuit
  -sTOTAL_STACK=1048576
  -sFILESYSTEM=0)

# The home-screen icons, drawn by the game's texture code (run under node at build time).
add_executable(make_icons src/app/web/MakeIcons.cpp)
target_link_libraries(make_icons PRIVATE game platform_common)
target_compile_options(make_icons PRIVATE ${NM_WARNINGS})
target_link_options(make_icons PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1)
set_target_properties(make_icons PROPERTIES SUFFIX ".js")

find_program(NM_NODE node REQUIRED)
# The icon maker uses WebAssembly tail calls (-mtail-call), which Node 18 (Debian 12's own) runs
# only behind a flag; later versions take the flag and have them on anyway.
set(NM_NODE_WASM_FLAGS)
execute_process(COMMAND ${NM_NODE} --experimental-wasm-return_call -e 0
                RESULT_VARIABLE nm_node_flag_status OUTPUT_QUIET ERROR_QUIET)
if(nm_node_flag_status EQUAL 0)
  set(NM_NODE_WASM_FLAGS --experimental-wasm-return_call)
endif()
set(NM_WEB_SOURCES ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/page.js
                   ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${CMAKE_SOURCE_DIR}/web/sw.js
                   ${CMAKE_SOURCE_DIR}/web/build-site.mjs ${CMAKE_SOURCE_DIR}/web/png.mjs)
add_custom_command(
  OUTPUT ${NM_WEB_SITE}/sw.js ${NM_WEB_SITE}/index.html
  COMMAND ${NM_NODE} --no-experimental-fetch ${NM_NODE_WASM_FLAGS} $<TARGET_FILE:make_icons> ${NM_WEB_SITE}
  COMMAND ${NM_NODE} ${CMAKE_SOURCE_DIR}/web/build-site.mjs ${CMAKE_SOURCE_DIR}/web ${NM_WEB_SITE}
  DEPENDS numbermatch make_icons ${NM_WEB_SOURCES}
  COMMENT "Putting the page together in ${NM_WEB_SITE}"
  VERBATIM)
add_custom_target(site ALL DEPENDS ${NM_WEB_SITE}/sw.js)

# ---------------------------------------------------------------- browser tests
# Each file drives a headless browser (tests/web/drivers: Chromium through playwright-core, Firefox
# ESR through puppeteer-core, WebKitGTK through WebKitWebDriver; the node packages in
# tests/web/node_modules are installed by scripts/install-deps), once for each engine its line
# "// engines: ..." names (Chromium alone without one): browser.FILE.ENGINE. The state lines are
# compared with the native program's.
set(NM_NATIVE_BINARY ${CMAKE_SOURCE_DIR}/build/debug/numbermatch CACHE FILEPATH
    "The native program whose state lines the browser build must match")
file(GLOB NM_WEB_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/web/*.test.mjs)
foreach(t ${NM_WEB_TESTS})
  get_filename_component(name ${t} NAME_WE)
  file(STRINGS ${t} engines_line REGEX "^// engines:" LIMIT_COUNT 1)
  if(engines_line)
    string(REGEX REPLACE "^// engines:[ ]*" "" engines "${engines_line}")
    separate_arguments(engines)
  else()
    set(engines chromium)
  endif()
  foreach(engine ${engines})
    add_test(NAME browser.${name}.${engine} COMMAND ${NM_NODE} --test ${t})
    set_tests_properties(browser.${name}.${engine} PROPERTIES TIMEOUT 300 ENVIRONMENT
      "NM_BROWSER=${engine};NM_SITE=${NM_WEB_SITE};NM_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots;NM_NATIVE_BINARY=${NM_NATIVE_BINARY}")
  endforeach()
endforeach()
