# A benchmark program run with a filter that selects none of its cases: it must fail, say so,
# and print no table of ratios.
#   cmake -DPROGRAM=... -DARGS="a;b" -P bench_without_cases.cmake
execute_process(COMMAND ${PROGRAM} ${ARGS} --benchmark_filter=^no_such_case$ RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ran no case and still succeeded:\n${out}${err}")
endif()
if(NOT err MATCHES "no benchmark case ran")
  message(FATAL_ERROR "${PROGRAM} does not say that no case ran:\n${err}")
endif()
if(out MATCHES "CPU seconds|Goals|/ scan")
  message(FATAL_ERROR "${PROGRAM} printed a table over no cases:\n${out}")
endif()
