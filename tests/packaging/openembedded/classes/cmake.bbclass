# cmake.bbclass, as the packaging checks need it: its compile and install
# tasks (the configure line and the toolchain file are packaging_test.sh's).
DEPENDS:prepend = "cmake-native ninja-native "
do_compile() {
	cmake --build '${B}' --target all
}
do_install() {
	DESTDIR='${D}' cmake --install '${B}'
}
