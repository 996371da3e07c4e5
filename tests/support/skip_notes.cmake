# After the tests: why each test that lacked a tool of its own did not run (or failed, with CI
# set), one line each beneath CTest's summary, which only names them. cmake -DNOTES=DIR -P ...
file(GLOB notes "${NOTES}/*")
foreach(note IN LISTS notes)
    get_filename_component(name "${note}" NAME)
    file(READ "${note}" text)
    string(STRIP "${text}" text)
    message(NOTICE "${name} ${text}")
endforeach()
