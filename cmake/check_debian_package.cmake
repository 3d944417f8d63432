# Builds the Debian package of a built tree, requires lintian to find no error in it,
# unpacks it into a scratch root and plays a stage clear script with the unpacked runner,
# started from an unrelated folder with a fresh home: the runner must find its data through
# its own path and leave the record in $HOME/.local/share/noruporan/.
# Variables: BUILD_DIR, WORK, SCRIPT (a stage clear script), APP_ID, VERSION.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/package ${WORK}/root ${WORK}/home ${WORK}/elsewhere)

function(run_checked what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

run_checked("dpkg --print-architecture" dpkg --print-architecture)
string(STRIP "${output}" architecture)
set(deb ${WORK}/package/noruporan_${VERSION}_${architecture}.deb)

run_checked("cpack" ${CMAKE_COMMAND} -E chdir ${BUILD_DIR}
            cpack -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK}/package)
if(NOT EXISTS ${deb})
  file(GLOB made ${WORK}/package/*.deb)
  message(FATAL_ERROR "cpack did not make ${deb}; it made: ${made}")
endif()

# Errors fail the test; warnings and notes are shown for whoever looks.
execute_process(COMMAND lintian --fail-on error --tag-display-limit 0 ${deb}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "lintian:\n${out}${err}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lintian reports errors (status ${status})")
endif()

run_checked("dpkg-deb -f" dpkg-deb -f ${deb} Depends)
foreach(needed "fonts-ipafont-gothic" "libsdl2-2.0-0" "libsdl2-mixer-2.0-0" "libpng16-16")
  string(FIND "${output}" "${needed}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package does not depend on ${needed}: ${output}")
  endif()
endforeach()

run_checked("dpkg-deb -x" dpkg-deb -x ${deb} ${WORK}/root)
set(usr ${WORK}/root/usr)
foreach(installed
    games/noruporan games/noruporan-sim
    share/noruporan/picture/title.png share/noruporan/sound/title.wav
    share/noruporan/stage/stage1.csv
    share/applications/${APP_ID}.desktop share/metainfo/${APP_ID}.metainfo.xml
    share/icons/hicolor/16x16/apps/${APP_ID}.png share/icons/hicolor/256x256/apps/${APP_ID}.png
    share/doc/noruporan/copyright share/man/man6/noruporan.6.gz)
  if(NOT EXISTS ${usr}/${installed})
    message(FATAL_ERROR "the package has no ${installed}")
  endif()
endforeach()
if(EXISTS ${usr}/bin)
  message(FATAL_ERROR "the programs of a game belong in /usr/games, not /usr/bin")
endif()

run_checked("noruporan --version" ${usr}/games/noruporan --version)
if(NOT output STREQUAL "noruporan ${VERSION}\n")
  message(FATAL_ERROR "noruporan --version printed \"${output}\"")
endif()

# No XDG_DATA_HOME, so the record goes to the home's .local/share; the trace goes to the
# unrelated start folder.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_DATA_HOME HOME=${WORK}/home
          ${usr}/games/noruporan-sim --trace trace.jsonl ${SCRIPT}
  WORKING_DIRECTORY ${WORK}/elsewhere
  RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the unpacked noruporan-sim ended with status ${status}:\n${err}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "the unpacked noruporan-sim complained:\n${err}")
endif()
file(STRINGS ${WORK}/elsewhere/trace.jsonl clear_passes REGEX "\"scene\":6,")
if(NOT clear_passes)
  message(FATAL_ERROR "the script never reached the stage clear: the data was not found")
endif()

set(save_folder ${WORK}/home/.local/share/noruporan)
set(record ${save_folder}/savedata.dat)
if(NOT EXISTS ${record})
  message(FATAL_ERROR "no record in ${save_folder}")
endif()
file(SIZE ${record} size)
file(READ ${record} cleared_stage1 OFFSET 36 LIMIT 4 HEX)
if(NOT size EQUAL 48 OR NOT cleared_stage1 STREQUAL "01000000")
  message(FATAL_ERROR "the record is ${size} bytes with stage 1 cleared = ${cleared_stage1}")
endif()
run_checked("stat" stat -c %a ${save_folder})
string(STRIP "${output}" mode)
if(NOT mode STREQUAL "700")
  message(FATAL_ERROR "the per-user folder was made with mode ${mode}, not 700")
endif()
file(GLOB stray ${WORK}/elsewhere/savedata.dat ${usr}/share/noruporan/savedata.dat)
if(stray)
  message(FATAL_ERROR "a record was written outside the per-user folder: ${stray}")
endif()
message(STATUS "${deb}: lintian clean of errors, unpacked runner cleared stage 1 into ${record}")
