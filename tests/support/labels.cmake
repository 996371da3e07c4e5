# Fails naming every test that carries none of the labels unit, e2e and browser.
# cmake -DCTEST=ctest -DBUILD_DIR=DIR -P labels.cmake
function(testNames variable)
    execute_process(COMMAND ${CTEST} -N ${ARGN} WORKING_DIRECTORY ${BUILD_DIR}
        OUTPUT_VARIABLE listing RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "ctest -N ${ARGN} failed in ${BUILD_DIR}")
    endif()
    string(REGEX MATCHALL "Test +#[0-9]+: [^\n]+" lines "${listing}")
    list(TRANSFORM lines REPLACE "^Test +#[0-9]+: " "")
    set(${variable} ${lines} PARENT_SCOPE)
endfunction()

testNames(all)
testNames(labelled -L "^(unit|e2e|browser)$")
list(REMOVE_ITEM all ${labelled})
if(all)
    list(JOIN all "\n  " names)
    message(FATAL_ERROR "without the label unit, e2e or browser (LABELS):\n  ${names}")
endif()
