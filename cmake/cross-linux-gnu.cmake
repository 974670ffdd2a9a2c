# What every cross toolchain file shares: Debian's GCC cross compiler for one architecture, its C
# library in /usr/<triplet>, the architecture's libraries (ncurses, GoogleTest) from Debian's
# multiarch directories or from a private directory of libraries, and qemu-user to run the tests.
#
# The including file sets:
#   CMAKE_SYSTEM_PROCESSOR
#   VELKRA_CROSS_TRIPLET     the compiler's prefix and its sysroot's name (i686-linux-gnu)
#   VELKRA_CROSS_MULTIARCH   Debian's library directory name (i386-linux-gnu)
#   VELKRA_CROSS_QEMU        the qemu-user program
#   VELKRA_CROSS_LIBRARIES   optional: a directory laid out as / (usr/lib/<multiarch>, usr/include,
#                            lib/<multiarch>) holding the libraries where Debian has no multiarch
#                            install for the architecture; .ci/sysroot prepares it
#   VELKRA_CROSS_GUEST_ENV   optional: more KEY=VALUE settings for the programs under qemu
#
# The guest's dynamic loader comes from the cross compiler's own C library in /usr/<triplet>/lib,
# while the host's loader cache points at the multiarch C library in /usr/lib/<multiarch>: the two
# builds do not mix, and a program that starts a thread spins for ever in its first pthread_create
# (or crashes, on ppc64le). Putting the sysroot's lib first on the guest's library path gives the
# loader its own C library; the multiarch libraries (ncurses) are still found through the cache.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_LIBRARY_ARCHITECTURE ${VELKRA_CROSS_MULTIARCH})

set(CMAKE_C_COMPILER ${VELKRA_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${VELKRA_CROSS_TRIPLET}-g++)

set(VELKRA_CROSS_SYSROOT /usr/${VELKRA_CROSS_TRIPLET})
set(velkra_guest_path ${VELKRA_CROSS_SYSROOT}/lib)
set(CMAKE_FIND_ROOT_PATH ${VELKRA_CROSS_SYSROOT})
set(velkra_pkg_config_dirs /usr/lib/${VELKRA_CROSS_MULTIARCH}/pkgconfig:/usr/share/pkgconfig)

if(DEFINED VELKRA_CROSS_LIBRARIES)
  if(NOT EXISTS ${VELKRA_CROSS_LIBRARIES}/usr/include)
    message(FATAL_ERROR "no libraries for ${CMAKE_SYSTEM_PROCESSOR} in ${VELKRA_CROSS_LIBRARIES}: "
                        "`bash .ci/sysroot ${VELKRA_CROSS_ARCH}` prepares them")
  endif()
  set(velkra_lib_dirs ${VELKRA_CROSS_LIBRARIES}/lib/${VELKRA_CROSS_MULTIARCH}
                      ${VELKRA_CROSS_LIBRARIES}/usr/lib/${VELKRA_CROSS_MULTIARCH})
  list(APPEND CMAKE_FIND_ROOT_PATH ${VELKRA_CROSS_LIBRARIES})
  # pkg-config leaves out -I/usr/include, where ncurses.h lies; the directory holds the libraries'
  # headers alone.
  string(APPEND CMAKE_CXX_FLAGS_INIT " -isystem ${VELKRA_CROSS_LIBRARIES}/usr/include")
  foreach(dir IN LISTS velkra_lib_dirs)
    string(APPEND velkra_guest_path ":${dir}")
    # The libraries' own dependencies (ncursesw on tinfo) are found at link time through these.
    string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -L${dir} -Wl,-rpath-link,${dir}")
  endforeach()
  # The .pc files say /usr; pkg-config puts the directory in front of every path they give.
  set(velkra_pkg_config_dirs ${VELKRA_CROSS_LIBRARIES}/usr/lib/${VELKRA_CROSS_MULTIARCH}/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} ${VELKRA_CROSS_LIBRARIES})
endif()

set(CMAKE_CROSSCOMPILING_EMULATOR ${VELKRA_CROSS_QEMU} -L ${VELKRA_CROSS_SYSROOT}
                                  -E LD_LIBRARY_PATH=${velkra_guest_path})
foreach(setting IN LISTS VELKRA_CROSS_GUEST_ENV)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E ${setting})
endforeach()

# Host programs from the host; libraries, headers and CMake packages from the multiarch directories
# (the default prefixes with CMAKE_LIBRARY_ARCHITECTURE), the cross sysroot or the private libraries.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# pkg-config must describe the architecture's ncurses, not the host's.
set(ENV{PKG_CONFIG_LIBDIR} ${velkra_pkg_config_dirs})
set(ENV{PKG_CONFIG_PATH} "")

# The same command for the scripts that run programs of the build by hand (.ci/cross).
set(VELKRA_CROSS_EMULATOR "${CMAKE_CROSSCOMPILING_EMULATOR}" CACHE INTERNAL "how to run the build's programs")
