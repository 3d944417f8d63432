# Runs the asset generator twice into fresh folders and fails unless every file it writes,
# the window icon header and the desktop icons included, comes out byte for byte the same.
# Variables: ASSETGEN, ASSETS, WORK.
file(REMOVE_RECURSE ${WORK})
foreach(run first second)
  execute_process(
    COMMAND ${ASSETGEN} --assets ${ASSETS} --out ${WORK}/${run} --icon ${WORK}/${run}/window_icon.h
            --app-icons ${WORK}/${run}/icons
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "noruporan-assetgen failed with status ${status}")
  endif()
endforeach()
file(GLOB_RECURSE made RELATIVE ${WORK}/first ${WORK}/first/*)
list(LENGTH made count)
if(count LESS 30)
  message(FATAL_ERROR "only ${count} files were made")
endif()
foreach(file ${made})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first/${file}
                          ${WORK}/second/${file}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${file} differs between two runs")
  endif()
endforeach()
message(STATUS "${count} files identical in two runs")
