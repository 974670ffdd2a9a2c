# ARM64 (Debian arm64) with g++-aarch64-linux-gnu and the arm64 multiarch libraries.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VELKRA_CROSS_ARCH arm64)
set(VELKRA_CROSS_TRIPLET aarch64-linux-gnu)
set(VELKRA_CROSS_MULTIARCH aarch64-linux-gnu)
set(VELKRA_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
