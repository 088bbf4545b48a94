# cmake -DFUZZER=<exe> -DWORK=<dir> -DSEEDS=<dir> -DSECONDS=<n> -P run_fuzzer.cmake
# Runs the fuzzer over a fresh scratch corpus (written) and the committed seeds (only
# read); crash inputs land in <dir>/artifacts. Fails on any crash or sanitizer report.
set(corpus "${WORK}/corpus")
set(artifacts "${WORK}/artifacts")
file(REMOVE_RECURSE "${corpus}")
file(MAKE_DIRECTORY "${corpus}" "${artifacts}")

execute_process(
  COMMAND "${FUZZER}" -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
          "-artifact_prefix=${artifacts}/" "${corpus}" "${SEEDS}"
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the failing input is in ${artifacts}")
endif()
