# Plays one stage script, or checks one replay, with the Linux runner and with the Windows
# runner under Wine, and passes only when both give the same bytes: the trace and the shots
# of a script, the printed verdict, exit status and state hashes of a replay.
# Variables: LINUX_SIM, LINUX_RUN (its run folder), WIN_SIM (noruporan-sim.exe, whose run
# folder beside it holds the same data), WINE, WORK, and SCRIPT (one script, or several
# played one after another in the same folders) or REPLAY. SHOTS (default 8) is how many
# passes, spread over each script, are shot. EXPECT_REPLACED names saved files (such as
# savedata.dat) that the last script must have replaced with other bytes than the first's.
# Lists are given with "|" between their items, which a command line keeps as it is.
if(NOT EXISTS "${WIN_SIM}")
  message(FATAL_ERROR "${WIN_SIM} is missing: build the Windows version with ./windows")
endif()
if(NOT SHOTS)
  set(SHOTS 8)
endif()
string(REPLACE "|" ";" SCRIPT "${SCRIPT}")
string(REPLACE "|" ";" EXPECT_REPLACED "${EXPECT_REPLACED}")
file(REMOVE_RECURSE ${WORK})

# Each runner in a folder of its own with the data beside it, so that neither sees the
# other's record file. Wine follows the links.
foreach(side linux windows)
  file(MAKE_DIRECTORY ${WORK}/${side})
  foreach(folder picture sound stage)
    file(CREATE_LINK ${LINUX_RUN}/${folder} ${WORK}/${side}/${folder} SYMBOLIC)
  endforeach()
endforeach()

# Windows reads "/work/..." as a folder of the current drive; Wine's Z: is the whole Linux tree.
function(windows_path out path)
  set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()

function(run_both)
  cmake_parse_arguments(RUN "" "" "LINUX;WINDOWS" ${ARGN})
  execute_process(COMMAND ${LINUX_SIM} ${RUN_LINUX}
    RESULT_VARIABLE linux_status OUTPUT_VARIABLE linux_output ERROR_VARIABLE linux_error)
  execute_process(COMMAND ${WINE} ${WIN_SIM} ${RUN_WINDOWS}
    RESULT_VARIABLE windows_status OUTPUT_VARIABLE windows_output ERROR_VARIABLE windows_error)
  # The console under Wine ends its lines as Windows does; the files are compared as bytes.
  string(REPLACE "\r\n" "\n" windows_output "${windows_output}")
  string(REPLACE "\r\n" "\n" windows_error "${windows_error}")
  set(linux_status ${linux_status} PARENT_SCOPE)
  set(linux_output "${linux_output}" PARENT_SCOPE)
  if(NOT linux_status STREQUAL windows_status)
    message(FATAL_ERROR "exit status ${linux_status} on Linux, ${windows_status} on Windows\n"
            "Linux: ${linux_output}${linux_error}\nWindows: ${windows_output}${windows_error}")
  endif()
  if(NOT linux_output STREQUAL windows_output OR NOT linux_error STREQUAL windows_error)
    message(FATAL_ERROR "the runners printed different text\n"
            "Linux:\n${linux_output}${linux_error}\nWindows:\n${windows_output}${windows_error}")
  endif()
endfunction()

function(expect_same_file name)
  if(NOT EXISTS ${WORK}/linux/${name})
    message(FATAL_ERROR "the Linux runner wrote no ${name}")
  endif()
  if(NOT EXISTS ${WORK}/windows/${name})
    message(FATAL_ERROR "the Windows runner wrote no ${name}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
                          ${WORK}/linux/${name} ${WORK}/windows/${name}
                  RESULT_VARIABLE differ)
  if(differ)
    if(name MATCHES "\\.jsonl$")
      file(STRINGS ${WORK}/linux/${name} linux_lines)
      file(STRINGS ${WORK}/windows/${name} windows_lines)
      list(LENGTH linux_lines count)
      list(LENGTH windows_lines windows_count)
      foreach(index RANGE ${count})
        if(index EQUAL count)
          break()
        endif()
        list(GET linux_lines ${index} linux_line)
        if(index LESS windows_count)
          list(GET windows_lines ${index} windows_line)
        else()
          set(windows_line "(none)")
        endif()
        if(NOT linux_line STREQUAL windows_line)
          math(EXPR pass "${index} + 1")
          message(FATAL_ERROR "${name} differs first at line ${pass}\n"
                  "Linux:   ${linux_line}\nWindows: ${windows_line}")
        endif()
      endforeach()
      message(FATAL_ERROR "${name}: ${count} lines on Linux, ${windows_count} on Windows")
    endif()
    message(FATAL_ERROR "${name} differs between the Linux and the Windows runner")
  endif()
endfunction()

if(SCRIPT)
  # Several scripts play one after another in the same folders, as a player's sessions do:
  # a later, faster clear must replace the record and the replay of an earlier one.
  set(step 0)
  foreach(script ${SCRIPT})
    math(EXPR step "${step} + 1")
    # First the passes the script runs, to spread the shots over them.
    file(MAKE_DIRECTORY ${WORK}/count)
    foreach(folder picture sound stage)
      if(NOT EXISTS ${WORK}/count/${folder})
        file(CREATE_LINK ${LINUX_RUN}/${folder} ${WORK}/count/${folder} SYMBOLIC)
      endif()
    endforeach()
    execute_process(COMMAND ${LINUX_SIM} --dir ${WORK}/count --trace ${WORK}/count/count.jsonl
                            ${script}
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "the Linux runner ended with status ${status} on ${script}")
    endif()
    file(STRINGS ${WORK}/count/count.jsonl passes)
    list(LENGTH passes pass_count)
    file(REMOVE_RECURSE ${WORK}/count)

    set(linux_arguments --dir ${WORK}/linux --trace ${WORK}/linux/trace${step}.jsonl)
    windows_path(windows_dir ${WORK}/windows)
    windows_path(windows_script ${script})
    set(windows_arguments --dir ${windows_dir} --trace ${windows_dir}/trace${step}.jsonl)
    set(shot_names)
    foreach(index RANGE 1 ${SHOTS})
      math(EXPR pass "(${pass_count} * ${index}) / ${SHOTS}")
      if(pass LESS 1)
        continue()
      endif()
      list(APPEND linux_arguments --shot ${pass}=${WORK}/linux/shot${step}-${pass}.png)
      list(APPEND windows_arguments --shot ${pass}=${windows_dir}/shot${step}-${pass}.png)
      list(APPEND shot_names shot${step}-${pass}.png)
    endforeach()
    run_both(LINUX ${linux_arguments} ${script} WINDOWS ${windows_arguments} ${windows_script})
    if(NOT linux_status EQUAL 0)
      message(FATAL_ERROR "both runners ended with status ${linux_status} on ${script}")
    endif()
    expect_same_file(trace${step}.jsonl)
    foreach(name ${shot_names})
      expect_same_file(${name})
    endforeach()
    # A clear saves the record and the replay; both must be the same bytes, and each step
    # that saves must have replaced what the step before left.
    foreach(name savedata.dat replays/stage1.replay replays/stage2.replay replays/stage3.replay)
      if(EXISTS ${WORK}/linux/${name} OR EXISTS ${WORK}/windows/${name})
        expect_same_file(${name})
        file(SHA256 ${WORK}/windows/${name} hash)
        string(MAKE_C_IDENTIFIER "${name}" key)
        set(saved_${key}_${step} ${hash})
      endif()
    endforeach()
    list(LENGTH shot_names shot_count)
    message(STATUS "${script}: ${pass_count} passes and ${shot_count} shots alike")
  endforeach()
  if(EXPECT_REPLACED)
    foreach(name ${EXPECT_REPLACED})
      string(MAKE_C_IDENTIFIER "${name}" key)
      if(NOT saved_${key}_1 OR NOT saved_${key}_${step}
         OR saved_${key}_1 STREQUAL saved_${key}_${step})
        message(FATAL_ERROR "${name} was not replaced by the last script's save")
      endif()
    endforeach()
    message(STATUS "${EXPECT_REPLACED} replaced by the later clear")
  endif()
elseif(REPLAY)
  windows_path(windows_dir ${WORK}/windows)
  windows_path(windows_replay ${REPLAY})
  run_both(
    LINUX --dir ${WORK}/linux --state-hashes ${WORK}/linux/hashes.trail --replay ${REPLAY}
    WINDOWS --dir ${windows_dir} --state-hashes ${windows_dir}/hashes.trail --replay ${windows_replay})
  expect_same_file(hashes.trail)
  if(NOT linux_status EQUAL 0)
    message(FATAL_ERROR "the replay is not reproduced (status ${linux_status}):\n${linux_output}")
  endif()
  message(STATUS "${linux_output}")
else()
  message(FATAL_ERROR "give SCRIPT or REPLAY")
endif()
