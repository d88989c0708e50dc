# Runs a QtTest executable under CMake's cross-compiling emulator and prints
# its log. Built for Windows, QtTest sends its text to the debugger, not to
# standard output, whenever no console window is attached (as under Wine), so
# the log goes to a file and is printed from there.
#
#   cmake -DEMULATOR=... -DTEST=exe -DLOG=file -DPLATFORM=... -P run_qtest.cmake
file(REMOVE "${LOG}")
execute_process(COMMAND ${EMULATOR} ${TEST} -platform ${PLATFORM} -o ${LOG},txt
                RESULT_VARIABLE result)
if(EXISTS "${LOG}")
    file(READ "${LOG}" log)
    message("${log}")
endif()
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TEST}: ${result}")
endif()
