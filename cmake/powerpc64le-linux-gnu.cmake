# 64-bit little-endian POWER (Debian ppc64el: POWER8 and later) with g++-powerpc64le-linux-gnu and
# the ppc64el multiarch libraries.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(VELKRA_CROSS_ARCH ppc64el)
set(VELKRA_CROSS_TRIPLET powerpc64le-linux-gnu)
set(VELKRA_CROSS_MULTIARCH powerpc64le-linux-gnu)
set(VELKRA_CROSS_QEMU qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
