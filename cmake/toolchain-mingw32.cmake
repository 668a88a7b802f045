# cmake/toolchain-mingw32.cmake
# Cross toolchain for the 32-bit Windows build: mingw-w64, i686, posix threads.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(ZORVA_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER   ${ZORVA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZORVA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER  ${ZORVA_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZORVA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Everything is linked statically so the executables run on a bare Windows
# (and in a bare Wine prefix) without the mingw runtime DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")



