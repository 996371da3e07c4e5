# Cross-builds for a 64-bit ARM board (a Raspberry Pi with Debian 12 or Raspberry Pi OS) on a
# Debian machine with crossbuild-essential-arm64 and the :arm64 libraries (.ci/install-arm64):
# Debian's multiarch folders (/usr/lib/aarch64-linux-gnu) hold those libraries, so no sysroot is
# needed. Programs built here run under qemu-aarch64-static, which CTest and the test discovery
# call in front of every test program.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")
# Debian's name for the architecture: its build flags and the package are made for it.
set(WARENWETTE_DEBIAN_ARCH arm64 CACHE STRING "Debian architecture of the build")
find_program(WARENWETTE_QEMU qemu-aarch64-static)
if(WARENWETTE_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${WARENWETTE_QEMU} CACHE FILEPATH "Runs arm64 programs here")
endif()
# Build tools (the programs the build runs) are this machine's; libraries and headers are arm64's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
