# Run by CPack on the staged package: the programs lose the compiler's notes (.comment, .note),
# as Debian's own packages do.
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/games/*")
foreach(program IN LISTS programs)
    execute_process(COMMAND ${CPACK_WARENWETTE_STRIP} --remove-section=.comment
                            --remove-section=.note ${program}
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
