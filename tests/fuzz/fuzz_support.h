// What the fuzz targets share: a private working folder for the data files, and a failing check.
#pragma once

#include <string_view>

// Makes a fresh folder under TMPDIR (or /tmp) and changes into it; the folder is removed when
// the process exits normally. The game's readers open fixed file names in the folder they are
// given: a target writes its input here and gives them the current folder. Called from
// LLVMFuzzerInitialize with libFuzzer's arguments: the corpus folders, input files and path
// flags given relative to the folder the fuzzer was started in are made absolute first, and
// crash files still land in that folder.
void EnterFuzzFolder(int* ArgumentCount, char*** Arguments);

// Replaces the file Name of the current folder by exactly Bytes.
void WriteFuzzFile(const char* Name, std::string_view Bytes);

// When Holds is false: prints the broken promise and aborts, so that libFuzzer keeps the input.
void FuzzCheck(bool Holds, const char* Promise);
