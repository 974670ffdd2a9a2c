# Cross-building for 64-bit Arm Linux with Debian's GCC cross compiler (g++-aarch64-linux-gnu) and the
# arm64 multiarch libraries (libncurses-dev:arm64, libgtest-dev:arm64, libgmock-dev:arm64).
#
# Tests run under qemu-user. The guest's dynamic loader comes from the cross compiler's own C library
# in /usr/aarch64-linux-gnu/lib, while the host's loader cache points at the multiarch libc6:arm64
# in /usr/lib/aarch64-linux-gnu: the two builds of the C library do not mix, and a program that
# starts a thread spins for ever in its first pthread_create. Putting the sysroot's lib first on the
# guest's library path gives the loader its own libc; the multiarch libraries (ncurses) are still
# found through the cache.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(VELKRA_AARCH64_SYSROOT /usr/aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR
    qemu-aarch64 -L ${VELKRA_AARCH64_SYSROOT} -E LD_LIBRARY_PATH=${VELKRA_AARCH64_SYSROOT}/lib)

# Host programs from the host; libraries, headers and CMake packages from the arm64 multiarch
# directories (the default prefixes with CMAKE_LIBRARY_ARCHITECTURE) or the cross sysroot.
set(CMAKE_FIND_ROOT_PATH ${VELKRA_AARCH64_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# pkg-config must describe the arm64 ncurses, not the host's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
