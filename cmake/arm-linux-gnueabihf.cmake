# 32-bit Arm with the hard-float ABI (Debian armhf: ARMv7, VFPv3-D16) with g++-arm-linux-gnueabihf
# and the armhf multiarch libraries.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(VELKRA_CROSS_ARCH armhf)
set(VELKRA_CROSS_TRIPLET arm-linux-gnueabihf)
set(VELKRA_CROSS_MULTIARCH arm-linux-gnueabihf)
set(VELKRA_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
