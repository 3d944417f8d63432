# Tests of the SDL backend itself: pixels drawn by the software renderer, the screenshot
# file, text, the sound log, the input tables and the frame limiter. Headless: SDL's dummy
# video and audio drivers (the test program also sets both itself, as the discovered tests
# take a single environment entry here).
file(GLOB PLATFORM_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/*.cpp)
add_executable(test_platform ${PLATFORM_TEST_SOURCES})
target_link_libraries(test_platform PRIVATE
  noruporan_game noruporan_platform_sdl noruporan_test_scratch noruporan_test_png GTest::gtest_main)
target_compile_definitions(test_platform PRIVATE
  FIXTURE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fixtures/platform"
  NORUPORAN_GAME_PATH="$<TARGET_FILE:noruporan>")
add_dependencies(test_platform noruporan)
gtest_discover_tests(test_platform
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy"
  TEST_FILTER "-NoFontTest.*:XvfbWindowTest.*"
  DISCOVERY_TIMEOUT 60)

# The heap warm-up is a promise about the C library's own allocator, which the sanitizers
# replace with theirs: its test is built without them, from its one source, in every build.
add_executable(test_heap_warmup
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/allocator/heap_warmup_test.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/sdl/heap_warmup.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/common/portable_file.cpp)
target_include_directories(test_heap_warmup PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(test_heap_warmup PRIVATE -fno-sanitize=all)
target_link_options(test_heap_warmup PRIVATE -fno-sanitize=all)
target_link_libraries(test_heap_warmup PRIVATE GTest::gtest_main)
gtest_discover_tests(test_heap_warmup DISCOVERY_TIMEOUT 60)

# The machine without any font: fontconfig pointed at a set-up that lists none.
add_test(NAME NoFontTest.NoJapaneseFaceGivesFontMinusOneAndNoText
  COMMAND test_platform --gtest_filter=NoFontTest.*)
set_tests_properties(NoFontTest.NoJapaneseFaceGivesFontMinusOneAndNoText PROPERTIES
  ENVIRONMENT
  "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;FONTCONFIG_FILE=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/platform/no_fonts.conf")

# The window on a real X server: Xvfb with a 1920 x 1080 screen, through xvfb-run, read
# back with xwd, driven with xdotool, fullscreen under openbox (scripts/setup.sh installs
# them all). A missing tool fails these tests rather than skipping them. SDL draws with
# Mesa's OpenGL there, whose LLVM frees with free() what it made with new: the sanitizer's
# check of that pairing is off for this test alone. -noreset: by default Xvfb resets itself
# whenever its last client leaves, as between two tests, and refuses connections meanwhile,
# so the next test's window manager or window could fail to connect on a busy machine.
add_test(NAME XvfbWindowTest
  COMMAND xvfb-run --auto-servernum "--server-args=-screen 0 1920x1080x24 -noreset"
          $<TARGET_FILE:test_platform> --gtest_filter=XvfbWindowTest.*)
set_tests_properties(XvfbWindowTest PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=x11;SDL_AUDIODRIVER=dummy;NORUPORAN_XVFB_TEST=1;ASAN_OPTIONS=detect_leaks=0:alloc_dealloc_mismatch=0"
  TIMEOUT 300)
