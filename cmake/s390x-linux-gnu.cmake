# IBM Z (Debian s390x, big-endian) with g++-s390x-linux-gnu. The s390x libraries are unpacked from
# their Debian packages into build-s390x/sysroot by `.ci/sysroot s390x` (a multiarch install would have
# to match the host's C library version, which the security archive does not always allow). The
# C library reads locale files in its own byte order: the big-endian C.UTF-8 made there is passed to
# the guest through LOCPATH.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(VELKRA_CROSS_ARCH s390x)
set(VELKRA_CROSS_TRIPLET s390x-linux-gnu)
set(VELKRA_CROSS_MULTIARCH s390x-linux-gnu)
set(VELKRA_CROSS_QEMU qemu-s390x)
get_filename_component(VELKRA_CROSS_LIBRARIES ${CMAKE_CURRENT_LIST_DIR}/../build-s390x/sysroot ABSOLUTE)
set(VELKRA_CROSS_GUEST_ENV LOCPATH=${VELKRA_CROSS_LIBRARIES}/locale)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
