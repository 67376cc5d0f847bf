# The INF reader of the driver backup (files anyone can put into the inf folder).
tarvik_add_fuzzer(fuzz_drivers_inf drivers_inf.cpp drivers_inf tarvik_drivers_core)
