# The Windows version under Wine, when Wine is installed (./test then builds the Windows
# version with scripts/win_build.sh first): the unit tests built for Windows, the Windows
# runner against this build's runner, byte for byte, on every stage script and every
# shipped replay, and the game's window. The Windows programs come from build-win/game.

find_program(WINE_PROGRAM wine)
find_program(PYTHON3_FOR_WINDOWS python3)

# The scripts the window tests play must clear however their key events land: jittered copies
# of each (fixed seed), played by the Linux runner, all clear, the slower one's every copy
# behind the faster one's.
set(WINDOW_PLANS ${CMAKE_CURRENT_SOURCE_DIR}/windows/plans)
if(PYTHON3_FOR_WINDOWS)
  add_test(NAME windows.window_plans_clear_jittered
    COMMAND ${PYTHON3_FOR_WINDOWS} ${CMAKE_CURRENT_SOURCE_DIR}/windows/jittered_clears.py
            $<TARGET_FILE:noruporan-sim> ${RUN_DIR} ${WINDOW_PLANS}/stage1_clear.txt
            --slower-than ${WINDOW_PLANS}/stage1_faster_clear.txt --copies 40 --jitter 2 --delay 2)
  set_tests_properties(windows.window_plans_clear_jittered PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
    TIMEOUT 900)
endif()
set(NORUPORAN_WIN_BUILD ${CMAKE_SOURCE_DIR}/build-win/game CACHE PATH
  "The Windows build whose programs the tests run under Wine")
if(WINE_PROGRAM)
  # A Wine folder of the tests' own, made once before the tests that run programs in it;
  # no window, no .NET or browser engine asked for.
  set(WINE_ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wine;WINEDEBUG=-all"
      "WINEDLLOVERRIDES=mscoree,mshtml=;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
  add_test(NAME windows.wine_prefix COMMAND ${WINE_PROGRAM} wineboot --init)
  set_tests_properties(windows.wine_prefix PROPERTIES ENVIRONMENT "${WINE_ENVIRONMENT}"
    FIXTURES_SETUP wine_prefix TIMEOUT 600)

  # The unit tests of every area but the generated assets, built for Windows. Windows has no
  # named pipes, and its links are not made by a program without the right to: the tests of
  # what the game does with those are Linux's alone.
  set(LINUX_ONLY_TESTS
    RecordFile.ALinkStaysALinkAndItsTargetGetsTheNewRecord
    RecordFile.ALinkToAMissingFileCreatesItsTargetAndALoopIsRefused
    RecordFile.SomethingOtherThanAFileInItsPlaceIsNeitherReadNorReplaced
    StageFileKind.OnlyARegularFileOrALinkToOneIsReadAndTheReportSaysWhatStoodThere
    ReplayRun.ASaveThatFailsIsNamedAndTheStageClearSaysSo
    FileReaders.EachThingInAFilesPlaceCountsForWhatItIs)
  string(REPLACE ";" ":" linux_only_filter "${LINUX_ONLY_TESTS}")
  set(WINDOWS_TESTS)
  file(GLOB WINDOWS_UNIT_AREAS LIST_DIRECTORIES true CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/unit/*)
  foreach(area_dir ${WINDOWS_UNIT_AREAS})
    get_filename_component(area ${area_dir} NAME)
    if(NOT IS_DIRECTORY ${area_dir} OR area STREQUAL "assets")
      continue()
    endif()
    add_test(NAME windows.unit.${area}
      COMMAND ${WINE_PROGRAM} ${NORUPORAN_WIN_BUILD}/tests/test_${area}.exe
              --gtest_filter=-${linux_only_filter})
    list(APPEND WINDOWS_TESTS windows.unit.${area})
  endforeach()
  # The stage scripts, and the scripts of parts only the Windows comparison needs (the death
  # sway, where the C libraries' cosines differ).
  file(GLOB WINDOWS_STAGE_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scenario/stages/*.txt
    ${CMAKE_CURRENT_SOURCE_DIR}/windows/*.txt)
  foreach(script ${WINDOWS_STAGE_SCRIPTS})
    get_filename_component(name ${script} NAME_WE)
    add_test(NAME windows.runner_matches.${name}
      COMMAND ${CMAKE_COMMAND} -DLINUX_SIM=$<TARGET_FILE:noruporan-sim> -DLINUX_RUN=${RUN_DIR}
              -DWIN_SIM=${NORUPORAN_WIN_BUILD}/run/noruporan-sim.exe -DWINE=${WINE_PROGRAM}
              -DSCRIPT=${script} -DWORK=${CMAKE_BINARY_DIR}/windows_runner/${name}
              -P ${CMAKE_SOURCE_DIR}/cmake/compare_windows_runner.cmake)
    list(APPEND WINDOWS_TESTS windows.runner_matches.${name})
  endforeach()
  # A slower clear of stage 1, then a faster one: the record and the replay of the first are
  # replaced by the second's (a rename over an existing file, which Windows' own rename refuses).
  add_test(NAME windows.faster_clear_replaces
    COMMAND ${CMAKE_COMMAND} -DLINUX_SIM=$<TARGET_FILE:noruporan-sim> -DLINUX_RUN=${RUN_DIR}
            -DWIN_SIM=${NORUPORAN_WIN_BUILD}/run/noruporan-sim.exe -DWINE=${WINE_PROGRAM}
            -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/scenario/stages/stage1.txt|${CMAKE_CURRENT_SOURCE_DIR}/scenario/stages/fastest_stage1.txt
            -DEXPECT_REPLACED=savedata.dat|replays/stage1.replay -DSHOTS=2
            -DWORK=${CMAKE_BINARY_DIR}/windows_runner/faster_clear_セーブ
            -P ${CMAKE_SOURCE_DIR}/cmake/compare_windows_runner.cmake)
  list(APPEND WINDOWS_TESTS windows.faster_clear_replaces)
  file(GLOB WINDOWS_REPLAYS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/replays/*.replay)
  foreach(replay ${WINDOWS_REPLAYS})
    get_filename_component(name ${replay} NAME_WE)
    add_test(NAME windows.replay_matches.${name}
      COMMAND ${CMAKE_COMMAND} -DLINUX_SIM=$<TARGET_FILE:noruporan-sim> -DLINUX_RUN=${RUN_DIR}
              -DWIN_SIM=${NORUPORAN_WIN_BUILD}/run/noruporan-sim.exe -DWINE=${WINE_PROGRAM}
              -DREPLAY=${replay} -DWORK=${CMAKE_BINARY_DIR}/windows_replay/${name}
              -P ${CMAKE_SOURCE_DIR}/cmake/compare_windows_runner.cmake)
    list(APPEND WINDOWS_TESTS windows.replay_matches.${name})
  endforeach()
  # The game itself: its window under Wine on a private Xvfb.
  find_program(XVFB_PROGRAM Xvfb)
  find_program(XDOTOOL_PROGRAM xdotool)
  find_program(OPENBOX_PROGRAM openbox)
  if(XVFB_PROGRAM AND XDOTOOL_PROGRAM AND OPENBOX_PROGRAM)
    add_test(NAME windows.game_window_opens
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows/window_opens.sh ${WINE_PROGRAM}
              ${NORUPORAN_WIN_BUILD}/run/noruporan.exe ${CMAKE_BINARY_DIR}/windows_window
              ${CMAKE_BINARY_DIR}/wine_window)
    list(APPEND WINDOWS_TESTS windows.game_window_opens)
    # Two clears played on the window, the second faster: its record and replay replace the
    # first's in the save folder, and the Linux runner reproduces both replays. Keys sent from
    # outside land a few passes late on a loaded machine, more than the plans' margins allow
    # at times, so it is run on request, not in every ./test.
    option(NORUPORAN_WINDOW_CLEAR_TEST "Play two clears on the Windows game's window under Wine" OFF)
    if(PYTHON3_FOR_WINDOWS AND NORUPORAN_WINDOW_CLEAR_TEST)
      add_test(NAME windows.faster_clear_in_window
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows/faster_clear_in_window.sh ${WINE_PROGRAM}
                ${NORUPORAN_WIN_BUILD}/run/noruporan.exe $<TARGET_FILE:noruporan-sim> ${RUN_DIR}
                ${CMAKE_BINARY_DIR}/windows_clear ${CMAKE_BINARY_DIR}/wine_clear
                ${WINDOW_PLANS}/stage1_clear.txt ${WINDOW_PLANS}/stage1_faster_clear.txt)
      list(APPEND WINDOWS_TESTS windows.faster_clear_in_window)
    endif()
  endif()
  # The sanitizers' leak report is about the Linux runner, which these tests only compare.
  set_tests_properties(${WINDOWS_TESTS} PROPERTIES
    ENVIRONMENT "${WINE_ENVIRONMENT};ASAN_OPTIONS=detect_leaks=0"
    FIXTURES_REQUIRED wine_prefix TIMEOUT 900)
  # The held screenshot key writes a picture in every pass, which slows the game under Wine
  # to a fraction of its pace: two whole runs take several minutes on a busy machine.
  if(TEST windows.faster_clear_in_window)
    set_tests_properties(windows.faster_clear_in_window PROPERTIES TIMEOUT 2400)
  endif()
endif()
