# Runs a content tool on fixture sources and compares one file it writes with hand-written bytes.
# -D TOOL=<tool> -D INPUT_DIR=<sources> -D WORK_DIR=<scratch folder> -D GOLDEN=<hex file>
# -D OUTPUT=<written file, relative to WORK_DIR>. The hex file is hex digits with blanks; lines
# starting with '#' are comments.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${TOOL} ${INPUT_DIR} ${WORK_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${TOOL} failed: ${rc}")
endif()
file(STRINGS ${GOLDEN} lines)
set(expected "")
foreach(line IN LISTS lines)
    if(NOT line MATCHES "^#")
        string(APPEND expected "${line}")
    endif()
endforeach()
string(REPLACE " " "" expected "${expected}")
file(READ ${WORK_DIR}/${OUTPUT} actual HEX)
if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${OUTPUT} differs\n expected ${expected}\n actual   ${actual}")
endif()
