# The patch catalogue reader ("msfix.dll").
tarvik_add_fuzzer(fuzz_patches_catalogue fuzz_patches_catalogue.cpp patches_catalogue tarvik_patches_core)
