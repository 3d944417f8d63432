# The runner online against a real noruporan-server on loopback with a throw-away SQLite
# database, one test per case of runner_online_test.py.
find_program(PYTHON3_FOR_ONLINE python3 REQUIRED)
foreach(case
    register_keeps_a_private_token_and_a_taken_name_is_refused
    a_clear_is_posted_once_and_stands_on_the_board_with_its_time
    the_board_line_and_the_rank_on_the_stage_clear_show_in_shots
    two_players_race_each_others_runs_as_world_and_above_me_ghosts
    a_clear_with_the_server_stopped_waits_in_the_outbox_and_is_posted_once
    a_refused_run_is_moved_aside_with_its_reason
    a_slow_or_garbled_server_changes_no_pass)
  add_test(NAME online.runner.${case}
    COMMAND ${PYTHON3_FOR_ONLINE} ${CMAKE_CURRENT_SOURCE_DIR}/online/runner_online_test.py
            $<TARGET_FILE:noruporan-sim> $<TARGET_FILE:noruporan-server> ${RUN_DIR}
            ${CMAKE_CURRENT_SOURCE_DIR}/scenario/stages RunnerOnline.test_${case})
  set_tests_properties(online.runner.${case} PROPERTIES TIMEOUT 300)
endforeach()
