# Tests of the SDL backend itself: pixels drawn by the software renderer, the screenshot
# file, text, the sound log, the input tables and the frame limiter. Headless: SDL's dummy
# video and audio drivers (the test program also sets both itself, as the discovered tests
# take a single environment entry here).
file(GLOB PLATFORM_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/*.cpp)
add_executable(test_platform ${PLATFORM_TEST_SOURCES})
target_link_libraries(test_platform PRIVATE
  noruporan_platform noruporan_test_scratch noruporan_test_png GTest::gtest_main)
target_compile_definitions(test_platform PRIVATE
  FIXTURE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fixtures/platform")
gtest_discover_tests(test_platform
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy"
  TEST_FILTER "-NoFontTest.*"
  DISCOVERY_TIMEOUT 60)

# The machine without any font: fontconfig pointed at a set-up that lists none.
add_test(NAME NoFontTest.NoJapaneseFaceGivesFontMinusOneAndNoText
  COMMAND test_platform --gtest_filter=NoFontTest.*)
set_tests_properties(NoFontTest.NoJapaneseFaceGivesFontMinusOneAndNoText PROPERTIES
  ENVIRONMENT
  "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;FONTCONFIG_FILE=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/platform/no_fonts.conf")
