# tarvik-data qqwry build, lookup and dump: a database built from text gives its records back, addresses
# on standard input are answered line for line, and bad input is refused with a message.
include("${CMAKE_CURRENT_LIST_DIR}/../../cli/run_tool.cmake")
set(lines
  "0.0.0.0         0.255.255.255   Reserved\r\n"
  "1.0.0.0         1.0.0.255       CN Beijing\r\n"
  "1.0.1.0         1.0.1.255       CN Shanghai\r\n"
  "2.0.0.0         2.0.0.255       CN Beijing\r\n"
  "255.255.255.0   255.255.255.255 Source 2024-1-5\r\n")
string(JOIN "" records ${lines})
file(WRITE "${WORK}/ip.txt" "${records}\r\n\r\nIP count line\r\n")

run_tool(TRUE qqwry build ip.txt qqwry.dat)
run_tool(TRUE qqwry lookup qqwry.dat 1.2.3.4)
if(NOT last_output MATCHES "^1\\.0\\.1\\.0 +1\\.0\\.1\\.255 +CN Shanghai")
  message(FATAL_ERROR "lookup of an address in a gap: ${last_output}")
endif()
run_tool(TRUE qqwry lookup qqwry.dat 255.255.255.255)
if(NOT last_output MATCHES "Source 2024-1-5")
  message(FATAL_ERROR "lookup of the last address: ${last_output}")
endif()

# Addresses on standard input: one answer a line, a line that is no address answered with the error.
file(WRITE "${WORK}/addresses.txt" "1.0.0.7\n 2.0.0.1 \r\nbad\n\n255.255.255.255")
function(lookup_lines expected)
  # Through a file: the output variable would turn CR LF into LF.
  # The emulator's wrapper gives the program an empty standard input unless told which file to give it.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "TARVIK_WINE_STDIN=${WORK}/addresses.txt"
                          ${EMULATOR} "${TOOL}" qqwry lookup qqwry.dat - ${ARGN}
                  INPUT_FILE "${WORK}/addresses.txt" OUTPUT_FILE "${WORK}/answers.txt" RESULT_VARIABLE rc
                  WORKING_DIRECTORY "${WORK}")
  file(READ "${WORK}/answers.txt" answers HEX)
  string(HEX "${expected}" expected_hex)
  if(NOT rc EQUAL 0 OR NOT answers STREQUAL expected_hex)
    file(READ "${WORK}/answers.txt" shown)
    message(FATAL_ERROR "lookup of standard input ${ARGN} (${rc}):\n${shown}\nexpected:\n${expected}")
  endif()
endfunction()
lookup_lines("1.0.0.0         1.0.0.255       CN Beijing\r\n2.0.0.0         2.0.0.255       CN Beijing\r\n\
无效的IP地址！\r\n无效的IP地址！\r\n255.255.255.0   255.255.255.255 Source 2024-1-5\r\n")
lookup_lines("1.0.0.0\t1.0.0.255\tCN\tBeijing\n2.0.0.0\t2.0.0.255\tCN\tBeijing\n无效的IP地址！\n无效的IP地址！\n\
255.255.255.0\t255.255.255.255\tSource\t2024-1-5\n" --format tsv)
run_tool(TRUE qqwry lookup qqwry.dat 1.0.1.1 --format tsv)
if(NOT last_output STREQUAL "1.0.1.0\t1.0.1.255\tCN\tShanghai\n")
  message(FATAL_ERROR "tsv lookup of one address: ${last_output}")
endif()
run_tool(FALSE qqwry lookup qqwry.dat - --format csv)
run_tool(FALSE qqwry lookup qqwry.dat - --format)

# dump gives the records byte for byte, then the count line.
execute_process(COMMAND ${EMULATOR} "${TOOL}" qqwry dump qqwry.dat OUTPUT_FILE "${WORK}/dump.txt" RESULT_VARIABLE rc
                WORKING_DIRECTORY "${WORK}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dump failed (${rc})")
endif()
file(READ "${WORK}/dump.txt" dumped HEX)
string(HEX "${records}\r\n\r\n" expected_head)
string(LENGTH "${expected_head}" head_length)
string(SUBSTRING "${dumped}" 0 ${head_length} dumped_head)
if(NOT dumped_head STREQUAL expected_head)
  message(FATAL_ERROR "dump does not give the records back")
endif()
run_tool(TRUE qqwry build dump.txt again.dat)
file(SHA256 "${WORK}/qqwry.dat" first)
file(SHA256 "${WORK}/again.dat" second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the dumped text does not build the same database")
endif()

file(WRITE "${WORK}/bad.txt" "1.0.0.x         1.0.0.255       CN\r\n")
run_tool(FALSE qqwry build bad.txt never.dat)
if(NOT last_error MATCHES "tarvik-data:")
  message(FATAL_ERROR "no message for a malformed line: ${last_error}")
endif()
run_tool(FALSE qqwry lookup missing.dat 1.2.3.4)
if(NOT last_error MATCHES "tarvik-data:")
  message(FATAL_ERROR "no message for a missing database: ${last_error}")
endif()
run_tool(FALSE qqwry lookup qqwry.dat 1.2.3)
file(WRITE "${WORK}/short.dat" "abc")
run_tool(FALSE qqwry dump short.dat)
