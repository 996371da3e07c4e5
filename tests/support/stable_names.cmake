# Fails when a test program's listing changes from one run to the next, or shows a parameter as
# its raw bytes (which hold pointers and padding): such a parameter needs a PrintTo.
# cmake -DPROGRAM=path [-DEMULATOR=qemu-aarch64-static] -P stable_names.cmake
foreach(run first second)
    execute_process(COMMAND ${EMULATOR} ${PROGRAM} --gtest_list_tests OUTPUT_VARIABLE ${run}
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed: ${status}")
    endif()
endforeach()
if(NOT first STREQUAL second)
    message(FATAL_ERROR "${PROGRAM} lists other names on a second run:\n${second}")
endif()
string(REGEX MATCH "[^\n]*-byte object <[^\n]*" raw "${first}")
if(raw)
    message(FATAL_ERROR "${PROGRAM} shows a parameter as its bytes; give its type a PrintTo:\n${raw}")
endif()
