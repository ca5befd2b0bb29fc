# Settings every target of the browser build shares, on Debian's emscripten (clang 14, its libc++).

# The routines' symmetric transfer between coroutines needs WebAssembly tail calls.
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# Its libc++ has only <experimental/coroutine> (see engine/Coroutine.h), which clang 14 warns of.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# nlohmann-json is header-only. Only its own folder is exposed (through a link in the build tree),
# never the host's /usr/include, whose C library headers would shadow emscripten's.
find_path(NM_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include /usr/local/include
          NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
set(NM_JSON_LINK ${CMAKE_BINARY_DIR}/third_party/include)
file(MAKE_DIRECTORY ${NM_JSON_LINK})
file(CREATE_LINK ${NM_JSON_INCLUDE}/nlohmann ${NM_JSON_LINK}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${NM_JSON_LINK})
