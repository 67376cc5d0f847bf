# The import table reader (images of the build, and any file the import check is pointed at).
tarvik_add_fuzzer(fuzz_pe_imports fuzz_pe_imports.cpp pe_imports)
