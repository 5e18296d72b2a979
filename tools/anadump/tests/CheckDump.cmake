# Runs anadump on a file and compares what it prints: by default with the upload key of the
# fixture on a hex envelope, or with the options in ARGS (-D ARGS= for none).
# -D TOOL=<anadump> -D INPUT=<file> -D EXPECTED=<text file> [-D ARGS=<options>]
if(NOT DEFINED ARGS)
    set(ARGS --upload-key k3yT3xt! --hex)
endif()
execute_process(COMMAND ${TOOL} ${ARGS} ${INPUT} RESULT_VARIABLE rc OUTPUT_VARIABLE actual)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "anadump failed: ${rc}\n${actual}")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "anadump printed\n${actual}\ninstead of\n${expected}")
endif()
