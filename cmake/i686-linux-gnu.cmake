# 32-bit x86 (Debian i386) with g++-i686-linux-gnu and the i386 multiarch libraries. The root
# CMakeLists.txt adds -msse2 -mfpmath=sse: all arithmetic in SSE2 registers, none on the x87 stack.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VELKRA_CROSS_ARCH i386)
set(VELKRA_CROSS_TRIPLET i686-linux-gnu)
set(VELKRA_CROSS_MULTIARCH i386-linux-gnu)
set(VELKRA_CROSS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
