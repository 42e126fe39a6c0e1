# Runs the model generator into a scratch folder and compares every file with the committed ones.
# cmake -DPYTHON=... -DSOURCE=<repo> -DOUT=<scratch> -P CheckModels.cmake
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${PYTHON}" "${SOURCE}/tools/make-models.py" "${OUT}" RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tools/make-models.py failed (${rc})")
endif()
file(GLOB made RELATIVE "${OUT}" "${OUT}/*.glb")
file(GLOB committed RELATIVE "${SOURCE}/assets/models" "${SOURCE}/assets/models/*.glb")
if(NOT made STREQUAL committed)
  message(FATAL_ERROR "the generator makes [${made}] but assets/models holds [${committed}]")
endif()
foreach(f IN LISTS made)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}/${f}" "${SOURCE}/assets/models/${f}"
                  RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "assets/models/${f} differs from what tools/make-models.py makes; run it and commit")
  endif()
endforeach()
