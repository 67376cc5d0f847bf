# The update list reader ("update.inf" bytes fetched from the network) and the decisions built on it.
tarvik_add_fuzzer(fuzz_update_list update_list.cpp update_list tarvik_update_core)
