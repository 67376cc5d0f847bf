# The IP location database reader ("qqwry.dat" bytes from the user's directory).
tarvik_add_fuzzer(fuzz_qqwry fuzz_qqwry.cpp qqwry tarvik_network_core)
