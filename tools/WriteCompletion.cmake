# cmake -DPROGRAM=folivo-cli -DSHELL_NAME=bash|zsh -DOUTPUT=FILE -P WriteCompletion.cmake
# Runs folivo-cli --completion SHELL_NAME into OUTPUT. The descriptions in the zsh script are
# the help texts, so the build's own language must not pick them: English, whatever the
# builder's locale.
set(ENV{LC_ALL} C.UTF-8)
set(ENV{LANGUAGE} "")
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${PROGRAM}" --completion "${SHELL_NAME}"
  OUTPUT_FILE "${OUTPUT}.tmp" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}.tmp")
  message(FATAL_ERROR "${PROGRAM} --completion ${SHELL_NAME} failed: ${status}")
endif()
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
