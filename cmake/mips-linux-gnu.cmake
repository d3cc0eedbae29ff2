# The device: 32-bit big-endian MIPS with glibc, Debian's cross toolchain.
# Target programs run under qemu-mips with the cross sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)

set(CMAKE_C_COMPILER mips-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER mips-linux-gnu-g++)
set(MIPS_SYSROOT /usr/mips-linux-gnu CACHE PATH "Root of the target's libraries")
# Linked in a sysroot of its own, as firmware builds link (the cross
# compiler finds its C library without one): -DMIPS_LINK_SYSROOT=DIR.
if(MIPS_LINK_SYSROOT)
	set(CMAKE_SYSROOT ${MIPS_LINK_SYSROOT})
endif()

# Appended, not set: a consumer's own roots, and its CMAKE_PREFIX_PATH (an
# install tree of this project), stay searched.
list(APPEND CMAKE_FIND_ROOT_PATH ${MIPS_SYSROOT} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-mips -L ${MIPS_SYSROOT})
