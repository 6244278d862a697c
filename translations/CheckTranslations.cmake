# Runs lupdate on the sources into a copy of the .ts and lrelease on the copy:
# the committed .ts must be what lupdate makes of it (no text added, changed
# or dropped since), and every text must have its finished Chinese.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
get_filename_component(ts_name ${TS_FILE} NAME)
set(ts_copy ${WORK_DIR}/${ts_name})
file(COPY_FILE ${TS_FILE} ${ts_copy})

execute_process(COMMAND ${LUPDATE} ${LUPDATE_OPTIONS} @${SOURCE_LIST} -ts ${ts_copy}
                RESULT_VARIABLE lupdate_status OUTPUT_VARIABLE lupdate_output ERROR_VARIABLE lupdate_output)
if(NOT lupdate_status EQUAL 0)
    message(FATAL_ERROR "lupdate failed:\n${lupdate_output}")
endif()
file(READ ${TS_FILE} committed)
file(READ ${ts_copy} updated)
if(NOT committed STREQUAL updated)
    execute_process(COMMAND diff -u ${TS_FILE} ${ts_copy} OUTPUT_VARIABLE difference)
    message(FATAL_ERROR "${ts_name} is not up to date with the sources; build the update_translations target, "
                        "translate what it added and commit it:\n${difference}")
endif()

execute_process(COMMAND ${LRELEASE} ${ts_copy} -qm ${WORK_DIR}/check.qm
                RESULT_VARIABLE lrelease_status OUTPUT_VARIABLE summary ERROR_VARIABLE summary)
message(STATUS "${summary}")
if(NOT lrelease_status EQUAL 0)
    message(FATAL_ERROR "lrelease failed")
endif()
if(NOT summary MATCHES "Generated ([0-9]+) translation\\(s\\) \\(([0-9]+) finished and ([0-9]+) unfinished\\)")
    message(FATAL_ERROR "lrelease's summary not understood")
endif()
set(generated ${CMAKE_MATCH_1})
set(unfinished ${CMAKE_MATCH_3})
set(untranslated 0)
if(summary MATCHES "Ignored ([0-9]+) untranslated source text")
    set(untranslated ${CMAKE_MATCH_1})
endif()
if(NOT unfinished EQUAL 0 OR NOT untranslated EQUAL 0 OR generated EQUAL 0)
    message(FATAL_ERROR "${ts_name}: ${unfinished} unfinished and ${untranslated} untranslated Chinese texts")
endif()
