# The directory-change record reader (the batches the system writes into a watcher's buffer).
tarvik_add_fuzzer(fuzz_change_records fuzz_change_records.cpp change_records tarvik_tracking_core)
