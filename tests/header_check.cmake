# The public headers under the languages their callers use:
#   - libversion.h as C89, and libversion_compare.h there with one #error
#     that says what it needs;
#   - libversion.hpp under C++14 with one #error;
#   - all three in C++17 and C++20, and libversion.h with
#     libversion_compare.h in C99 and C11, without a warning under -Wall
#     -Wextra -Wconversion -Wsign-conversion -Wshadow -Wcast-qual (and in
#     C++ -Wold-style-cast, -Wuseless-cast (gcc) and
#     -Wzero-as-null-pointer-constant), with -I, by the build's compilers
#     and by clang where there is one;
#   - no type in them whose size the large-file or 64-bit time flags
#     change, and C11 and C++20 under those flags.
# cmake -DCC=... -DCXX=... -DCLANG=... -DCLANGXX=... -DINCLUDE=... -DSOURCES=... -P header_check.cmake

set(failures "")
macro(fail message)
	string(APPEND failures "  ${message}\n")
endmacro()

# compile RESULT OUTPUT COMPILER ARGS...: a syntax check.
function(compile result output compiler)
	execute_process(COMMAND ${compiler} -fsyntax-only -I${INCLUDE} ${ARGN}
		RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
	set(${result} ${rc} PARENT_SCOPE)
	set(${output} "${out}" PARENT_SCOPE)
endfunction()

# one_error WHAT RC OUTPUT TEXT: the compiler failed with one error, saying
# TEXT.
function(one_error what rc output text)
	string(REGEX MATCHALL "error:" errors "${output}")
	list(LENGTH errors count)
	if(rc EQUAL 0 OR NOT count EQUAL 1 OR NOT output MATCHES "${text}")
		fail("${what}: expected one error that says '${text}', got:\n${output}")
		set(failures "${failures}" PARENT_SCOPE)
	endif()
endfunction()

compile(rc out ${CC} -std=c89 -pedantic-errors -Werror -x c ${SOURCES}/c89.c)
if(NOT rc EQUAL 0)
	fail("libversion.h as C89:\n${out}")
endif()
compile(rc out ${CC} -std=c89 -pedantic-errors -DWITH_COMPARE -x c ${SOURCES}/c89.c)
one_error("libversion_compare.h as C89" "${rc}" "${out}" "needs C99 or later")
compile(rc out ${CXX} -std=c++14 -x c++ ${SOURCES}/cxx14.cpp)
one_error("libversion.hpp as C++14" "${rc}" "${out}" "needs C[+][+]17 or later")

set(warnings -Wall -Wextra -Wconversion -Wsign-conversion -Wshadow -Wcast-qual -Werror)
# strict COMPILER LANGUAGE_FLAGS...: a syntax check under the warnings.
function(strict compiler)
	compile(rc out ${compiler} ${warnings} ${ARGN})
	if(NOT rc EQUAL 0)
		fail("${compiler} ${ARGN}:\n${out}")
		set(failures "${failures}" PARENT_SCOPE)
	endif()
endfunction()
foreach(std c++17 c++20)
	set(cxx -std=${std} -Wold-style-cast -Wzero-as-null-pointer-constant -x c++ ${SOURCES}/strict.cpp)
	strict(${CXX} -Wuseless-cast ${cxx})
	if(CLANGXX)
		strict(${CLANGXX} ${cxx})
	endif()
endforeach()
foreach(std c99 c11)
	strict(${CC} -std=${std} -pedantic-errors -x c ${SOURCES}/strict.c)
	if(CLANG)
		strict(${CLANG} -std=${std} -pedantic-errors -x c ${SOURCES}/strict.c)
	endif()
endforeach()

# The same interface for callers built with the large-file and 64-bit time
# flags of firmware builds: no type whose size they change, and the
# records' layout (pinned in libversion.h) holds under them.
set(flag_sized_types time_t off_t off64_t ino_t ino64_t blkcnt_t fsblkcnt_t fsfilcnt_t
	suseconds_t "struct stat" "struct timespec" "struct timeval")
list(JOIN flag_sized_types "|" alternatives)
foreach(header libversion.h libversion_compare.h libversion.hpp)
	file(READ ${INCLUDE}/${header} text)
	if(text MATCHES "(^|[^A-Za-z0-9_])(${alternatives})([^A-Za-z0-9_]|$)")
		fail("${header} holds ${CMAKE_MATCH_2}, whose size the large-file or 64-bit time flags change")
	endif()
endforeach()
set(lfs -D_LARGEFILE_SOURCE -D_LARGEFILE64_SOURCE -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64)
strict(${CC} ${lfs} -std=c11 -pedantic-errors -x c ${SOURCES}/strict.c)
strict(${CXX} ${lfs} -std=c++20 -Wold-style-cast -Wzero-as-null-pointer-constant -x c++ ${SOURCES}/strict.cpp)

if(failures)
	message(FATAL_ERROR "the public headers:\n${failures}")
endif()
message(STATUS "the public headers: C89, C++14, strict C99, C11, C++17 and C++20, and under the large-file and 64-bit time flags, as expected")
