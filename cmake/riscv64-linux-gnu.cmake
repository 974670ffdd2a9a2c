# 64-bit RISC-V (Debian riscv64: RV64GC) with g++-riscv64-linux-gnu. Debian 12 has no riscv64
# archive, so ncurses and GoogleTest are built from their Debian sources into build-riscv64/sysroot
# by `.ci/sysroot riscv64`.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(VELKRA_CROSS_ARCH riscv64)
set(VELKRA_CROSS_TRIPLET riscv64-linux-gnu)
set(VELKRA_CROSS_MULTIARCH riscv64-linux-gnu)
set(VELKRA_CROSS_QEMU qemu-riscv64)
get_filename_component(VELKRA_CROSS_LIBRARIES ${CMAKE_CURRENT_LIST_DIR}/../build-riscv64/sysroot ABSOLUTE)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
