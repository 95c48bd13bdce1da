# Fails unless each library in LIBRARIES refers to every symbol prefix in
# MARKERS: a library built without the sanitizers or the fuzzer's coverage
# has no calls into their runtimes. Run with cmake -P.
foreach(library ${LIBRARIES})
    execute_process(COMMAND ${NM} -u ${library} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "cannot list the symbols of ${library}")
    endif()
    foreach(marker ${MARKERS})
        string(FIND "${symbols}" "${marker}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "${library} is not instrumented: no reference to ${marker}*")
        endif()
    endforeach()
endforeach()
