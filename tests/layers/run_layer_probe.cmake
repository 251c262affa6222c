# Configures the layer probe (CMakeLists.txt beside this file) afresh in PROBE_DIR.
file(REMOVE_RECURSE ${PROBE_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${PROBE_DIR} -G ${GENERATOR}
                        -DCMAKE_CXX_COMPILER=${COMPILER} -DPROBE_INCLUDES=${PROBE_INCLUDES}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the layer probe failed")
endif()
