# Runs anadump with the upload key of the fixture on a hex envelope and compares what it prints.
# -D TOOL=<anadump> -D INPUT=<hex file> -D EXPECTED=<text file>
execute_process(COMMAND ${TOOL} --upload-key k3yT3xt! --hex ${INPUT} RESULT_VARIABLE rc OUTPUT_VARIABLE actual)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "anadump failed: ${rc}\n${actual}")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "anadump printed\n${actual}\ninstead of\n${expected}")
endif()
