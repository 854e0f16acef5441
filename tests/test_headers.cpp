// The translation unit that owns the test suite's precompiled headers (see tests/CMakeLists.txt).
