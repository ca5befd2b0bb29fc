# The SDL2 desktop program: platform layer, app, and their tests.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_ttf SDL2_mixer)
if(NM_BUILD_TESTS)
  # Only the tests read PNG files back (an independent decoder for the screenshots).
  pkg_check_modules(SDL2IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
  # The HTTP tests serve from a real local server.
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
find_package(CURL REQUIRED)
# Screenshots are compressed with zlib (loaded anyway, by FreeType and libcurl).
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)

nm_sources(PLATFORM_SRC src/platform/sdl)
if(PLATFORM_SRC)
  add_library(platform_sdl STATIC ${PLATFORM_SRC})
  target_link_libraries(platform_sdl PUBLIC engine platform_common PkgConfig::SDL2 CURL::libcurl ZLIB::ZLIB)
  nm_layer_includes(platform_sdl platform/sdl)
  target_compile_options(platform_sdl PRIVATE ${NM_WARNINGS})

  add_executable(numbermatch src/app/main.cpp src/app/App.cpp src/app/Options.cpp)
  target_link_libraries(numbermatch PRIVATE app_core platform_sdl platform_posix)
  target_compile_options(numbermatch PRIVATE ${NM_WARNINGS})

  nm_sources(PLATFORM_TEST_SRC tests/platform)
  # The disk store's tests build without SDL, on their own (posix_tests).
  list(FILTER PLATFORM_TEST_SRC EXCLUDE REGEX "/tests/platform/posix/")
  if(PLATFORM_TEST_SRC AND NM_BUILD_TESTS)
    add_executable(platform_tests ${PLATFORM_TEST_SRC})
    target_link_libraries(platform_tests PRIVATE platform_sdl PkgConfig::SDL2IMAGE PkgConfig::HTTPLIB
                                                 Threads::Threads
                                                 GTest::gtest GTest::gtest_main)
    target_include_directories(platform_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_options(platform_tests PRIVATE ${NM_WARNINGS})
    # Windows and sound in these tests use SDL's invisible drivers.
    gtest_discover_tests(platform_tests DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 300
                         ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
  endif()

  # End-to-end tests run the real binary; they find it through NM_BINARY.
  nm_sources(E2E_SRC tests/e2e)
  if(E2E_SRC AND TARGET numbermatch AND NM_BUILD_TESTS)
    add_executable(e2e_tests ${E2E_SRC})
    # The tests read the scene's colours and sizes from the game's theme headers.
    target_link_libraries(e2e_tests PRIVATE PkgConfig::HTTPLIB game nlohmann_json::nlohmann_json PkgConfig::SDL2IMAGE
                                            PkgConfig::SDL2 GTest::gtest GTest::gtest_main)
    target_include_directories(e2e_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_options(e2e_tests PRIVATE ${NM_WARNINGS})
    target_compile_definitions(e2e_tests PRIVATE NM_BINARY="$<TARGET_FILE:numbermatch>"
                                                 NM_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                                 NM_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
    add_dependencies(e2e_tests numbermatch)
    gtest_discover_tests(e2e_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
  endif()

  # Kept games killed at random moments: a short run here, 500 kills with scripts/kill-kept.
  if(TARGET numbermatch AND NM_BUILD_TESTS)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_test(NAME KilledKeptGames
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/crash/kill_kept.py
                     $<TARGET_FILE:numbermatch> --rounds 40 --seconds 60)
    set_tests_properties(KilledKeptGames PROPERTIES TIMEOUT 300)
  endif()

  # The frame-cost benchmark draws through the real renderer, so it lives apart from the
  # engine-only benchmarks in bench/.
  if(NM_BUILD_BENCH)
    file(GLOB SDL_BENCH_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/sdl/*.cpp)
    foreach(src ${SDL_BENCH_SRC})
      get_filename_component(bname ${src} NAME_WE)
      add_executable(${bname} ${src})
      target_link_libraries(${bname} PRIVATE game platform_sdl benchmark::benchmark)
      target_compile_options(${bname} PRIVATE ${NM_WARNINGS})
    endforeach()
  endif()
endif()
