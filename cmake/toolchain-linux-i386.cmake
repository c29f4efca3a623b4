# Build for 32-bit x86 Linux on an x86_64 Linux host: gcc -m32 (Debian's
# gcc-multilib and g++-multilib) with the i386 libraries of Debian's
# multiarch packages. The host runs what this builds, so the build is not a
# cross build: tests and the tools' generated files run the programs
# directly.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CROSSCOMPILING FALSE)

# -m32 goes with the compiler (CMake keeps a compiler's second word as its
# first argument on every command), not into CMAKE_<LANG>_FLAGS, which a
# preset or a command line may set whole.
set(CMAKE_C_COMPILER gcc -m32)
set(CMAKE_CXX_COMPILER g++ -m32)

# pkg-config reads the i386 packages' .pc files (cpp-httplib's among them),
# not the host's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)
