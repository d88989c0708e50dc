# Cross-compiling for 64-bit Windows with Debian's mingw-w64 compilers, against
# the libraries scripts/windows-deps builds into one prefix.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake [-DRUREZ_WINDOWS_PREFIX=DIR] ...
#
# Without RUREZ_WINDOWS_PREFIX (cache variable or environment variable) the
# prefix is asked of scripts/windows-deps, which knows the current one.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RUREZ_MINGW_TRIPLE x86_64-w64-mingw32)
# The -posix flavour: std::thread and std::mutex need the winpthreads model;
# the win32 one has neither in GCC 12.
set(CMAKE_C_COMPILER ${RUREZ_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RUREZ_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${RUREZ_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${RUREZ_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${RUREZ_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

if(NOT RUREZ_WINDOWS_PREFIX AND DEFINED ENV{RUREZ_WINDOWS_PREFIX})
    set(RUREZ_WINDOWS_PREFIX "$ENV{RUREZ_WINDOWS_PREFIX}")
endif()
if(NOT RUREZ_WINDOWS_PREFIX)
    execute_process(COMMAND "${CMAKE_CURRENT_LIST_DIR}/../scripts/windows-deps" --print-prefix
                    OUTPUT_VARIABLE _rurez_prefix OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE _rurez_prefix_result ERROR_QUIET)
    if(_rurez_prefix_result EQUAL 0)
        set(RUREZ_WINDOWS_PREFIX "${_rurez_prefix}")
    endif()
endif()
set(RUREZ_WINDOWS_PREFIX "${RUREZ_WINDOWS_PREFIX}" CACHE PATH
    "The prefix of the Windows libraries (scripts/windows-deps --print-prefix)")
# try_compile projects see the toolchain file again, without the cache.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RUREZ_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${RUREZ_MINGW_TRIPLE})
if(RUREZ_WINDOWS_PREFIX)
    list(PREPEND CMAKE_FIND_ROOT_PATH "${RUREZ_WINDOWS_PREFIX}")
    list(APPEND CMAKE_PREFIX_PATH "${RUREZ_WINDOWS_PREFIX}")
    # pkg-config must see the prefix's .pc files and never the build machine's.
    set(ENV{PKG_CONFIG_LIBDIR} "${RUREZ_WINDOWS_PREFIX}/lib/pkgconfig:${RUREZ_WINDOWS_PREFIX}/share/pkgconfig")
    set(ENV{PKG_CONFIG_PATH} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's tools (moc, rcc, uic) run on this machine: Debian's own Qt 6, the same version.
if(NOT QT_HOST_PATH)
    set(QT_HOST_PATH /usr CACHE PATH "")
endif()
if(NOT QT_HOST_PATH_CMAKE_DIR)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
endif()

# Test executables run under Wine.
find_program(RUREZ_WINE64 NAMES wine64 wine)
if(RUREZ_WINE64 AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${RUREZ_WINE64})
endif()
