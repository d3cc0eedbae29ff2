# Checks the dynamic interface of libversion.so: the exported symbols, the
# SONAME, the NEEDED libraries, and that nothing runs at load time; and that
# version-info (TOOL) needs nothing the library does not: NEEDED libversion.so
# and libc.so.6 alone, no C++ runtime.
# With MAX_STRIPPED_SIZE and MAX_TOOL_STRIPPED_SIZE, also the size of a
# stripped copy of each (STRIP).
# cmake -DLIB=... -DTOOL=... -DNM=... -DREADELF=... -DSANITIZED=ON|OFF
#       [-DSTRIP=... -DMAX_STRIPPED_SIZE=N -DMAX_TOOL_STRIPPED_SIZE=N] -P abi_check.cmake

set(expected_exports
	version_get version_get_boot_str version_get_branch version_get_date
	version_get_hw_str version_get_raw_boot_str version_get_revision
	version_get_revision_str version_get_str version_get_str_short_static
	version_get_str_static version_get_sw_str version_get_time
	version_parse_boot_str version_parse_sw_str version_set_hw_str
	version_stringize_boot version_stringize_sw)
set(device_libraries libQEVhelpers.so libfactory.so liblsyslog.so libc.so.6)

set(failures "")
macro(fail message)
	string(APPEND failures "  ${message}\n")
endmacro()

execute_process(COMMAND ${NM} -D --defined-only ${LIB} OUTPUT_VARIABLE nm_out COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^ \n]+\n" symbols "${nm_out}")
list(TRANSFORM symbols STRIP)
list(SORT symbols)
if(NOT symbols STREQUAL expected_exports)
	fail("exports are [${symbols}], expected [${expected_exports}]")
endif()

execute_process(COMMAND ${READELF} -d ${LIB} OUTPUT_VARIABLE dynamic COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "Library soname: \\[[^]]*\\]" soname "${dynamic}")
if(NOT soname STREQUAL "Library soname: [libversion.so]")
	fail("SONAME is '${soname}', expected libversion.so")
endif()

# The NEEDED libraries of a module's dynamic section.
function(needed_of dynamic out)
	string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" needed_entries "${dynamic}")
	set(needed "")
	foreach(entry IN LISTS needed_entries)
		string(REGEX REPLACE "Shared library: \\[(.*)\\]" "\\1" library "${entry}")
		if(SANITIZED AND library MATCHES "^lib(asan|ubsan|tsan|stdc\\+\\+|m|gcc_s)\\.so")
			continue() # the sanitizer runtimes and what they pull in
		endif()
		list(APPEND needed ${library})
	endforeach()
	set(${out} "${needed}" PARENT_SCOPE)
endfunction()

needed_of("${dynamic}" needed)
if(NOT needed STREQUAL device_libraries)
	fail("NEEDED is [${needed}], expected [${device_libraries}]")
endif()

execute_process(COMMAND ${READELF} -d ${TOOL} OUTPUT_VARIABLE tool_dynamic COMMAND_ERROR_IS_FATAL ANY)
needed_of("${tool_dynamic}" tool_needed)
if(NOT tool_needed STREQUAL "libversion.so;libc.so.6")
	fail("version-info: NEEDED is [${tool_needed}], expected [libversion.so;libc.so.6]")
endif()

# Nothing runs at load time (the sanitizers register each module from a
# constructor of their own).
if(NOT SANITIZED)
	if(dynamic MATCHES "\\((INIT|INIT_ARRAY|PREINIT_ARRAY)\\)")
		fail("something runs at load time: ${CMAKE_MATCH_1}")
	endif()
	execute_process(COMMAND ${READELF} -S -W ${LIB} OUTPUT_VARIABLE sections COMMAND_ERROR_IS_FATAL ANY)
	if(sections MATCHES "\\.(init_array|ctors|preinit_array)")
		fail("static constructors in section .${CMAKE_MATCH_1}")
	endif()
endif()

# The library never names the log: records go out under the process's own
# identity.
execute_process(COMMAND ${NM} -D --undefined-only ${LIB} OUTPUT_VARIABLE undefined COMMAND_ERROR_IS_FATAL ANY)
if(undefined MATCHES "[ \n]openlog")
	fail("calls openlog")
endif()

# check_stripped_size FILE MAX: a stripped copy of FILE is at most MAX bytes.
macro(check_stripped_size file max)
	get_filename_component(name "${file}" NAME)
	set(stripped "${CMAKE_CURRENT_BINARY_DIR}/stripped-${name}")
	file(COPY_FILE "${file}" "${stripped}")
	execute_process(COMMAND ${STRIP} "${stripped}" COMMAND_ERROR_IS_FATAL ANY)
	file(SIZE "${stripped}" size)
	if(size GREATER ${max})
		fail("${name}: stripped size is ${size} bytes, more than ${max}")
	endif()
	message(STATUS "${name}: ${size} bytes stripped (at most ${max})")
endmacro()
if(MAX_STRIPPED_SIZE)
	check_stripped_size("${LIB}" ${MAX_STRIPPED_SIZE})
endif()
if(MAX_TOOL_STRIPPED_SIZE)
	check_stripped_size("${TOOL}" ${MAX_TOOL_STRIPPED_SIZE})
endif()

if(failures)
	message(FATAL_ERROR "libversion.so and version-info:\n${failures}")
endif()
message(STATUS "libversion.so: ${LIB}: interface as expected")
