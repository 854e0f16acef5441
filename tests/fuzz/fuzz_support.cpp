// The working folder, input files and checks of the fuzz targets.
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// libFuzzer's flags that name a file or folder.
constexpr std::string_view PathFlags[] = {
    "-artifact_prefix=",    "-exact_artifact_path=", "-dict=",
    "-merge_control_file=", "-features_dir=",        "-stop_file="};
// Taken by position, so the artifact flag has to stay first in PathFlags.
constexpr std::string_view ArtifactFlag = PathFlags[0];

fs::path WorkingFolder;
// Owns the text that ArgumentPointers points into, so both must outlive EnterFuzzFolder.
std::vector<std::string> AbsoluteArguments;
std::vector<char*> ArgumentPointers;

std::string Absolute(std::string_view Path) {
    return fs::absolute(fs::path(Path)).string();
}

std::string WithAbsolutePath(std::string_view Argument) {
    if (!Argument.starts_with('-')) {
        return Absolute(Argument);
    }
    for (std::string_view flag : PathFlags) {
        // Started in /work, "-dict=words.txt" becomes "-dict=/work/words.txt"; a flag not in the
        // list passes through unchanged.
        if (Argument.starts_with(flag)) {
            return std::string(flag) + Absolute(Argument.substr(flag.size()));
        }
    }
    return std::string(Argument);
}

// libFuzzer copies the arguments after its initialiser returns; they are kept here until then.
// Its own program name it wants back unchanged.
void MakePathsAbsolute(int* ArgumentCount, char*** Arguments) {
    bool artifactsPlaced = false;
    for (int i = 1; i < *ArgumentCount; ++i) {
        const std::string_view argument = (*Arguments)[i];
        artifactsPlaced = artifactsPlaced || argument.starts_with(ArtifactFlag);
        AbsoluteArguments.push_back(WithAbsolutePath(argument));
    }
    if (!artifactsPlaced) {
        // The prefix is put straight in front of the crash file's name, hence the closing slash.
        AbsoluteArguments.push_back(std::string(ArtifactFlag) + fs::current_path().string() + "/");
    }
    ArgumentPointers.push_back((*Arguments)[0]);
    // Pointers are taken only once the list is complete: a later push_back could move the strings
    // and leave them dangling.
    for (std::string& argument : AbsoluteArguments) {
        ArgumentPointers.push_back(argument.data());
    }
    // The array ends in a null pointer as argv does, and the count leaves it out.
    ArgumentPointers.push_back(nullptr);
    *ArgumentCount = static_cast<int>(ArgumentPointers.size()) - 1;
    *Arguments = ArgumentPointers.data();
}

void RemoveWorkingFolder() {
    std::error_code ignored;
    // Steps out of the folder before deleting it; errors are ignored because the process is
    // already exiting.
    fs::current_path("/", ignored);
    fs::remove_all(WorkingFolder, ignored);
}

} // namespace

void EnterFuzzFolder(int* ArgumentCount, char*** Arguments) {
    // Must come before the folder change below, since relative paths are resolved against the
    // current folder.
    MakePathsAbsolute(ArgumentCount, Arguments);
    // mkdtemp overwrites the six X's in place, so pattern holds the real folder name afterwards.
    std::string pattern = fs::temp_directory_path() / "kartloop-fuzz-XXXXXX";
    FuzzCheck(mkdtemp(pattern.data()) != nullptr, "a temporary folder can be made");
    WorkingFolder = pattern;
    fs::current_path(WorkingFolder);
    // Registered after WorkingFolder was constructed, so it runs before that path is destroyed.
    std::atexit(RemoveWorkingFolder);
}

void WriteFuzzFile(const char* Name, std::string_view Bytes) {
    std::FILE* file = std::fopen(Name, "wb");
    FuzzCheck(file != nullptr, "the input file can be written");
    const bool written =
        Bytes.empty() || std::fwrite(Bytes.data(), 1, Bytes.size(), file) == Bytes.size();
    // fclose stands first so that the file is closed even after a short write; it also reports
    // bytes that fail only when flushed.
    FuzzCheck(std::fclose(file) == 0 && written, "the whole input is written");
}

void FuzzCheck(bool Holds, const char* Promise) {
    if (!Holds) {
        std::fprintf(stderr, "broken promise: %s\n", Promise);
        std::abort();
    }
}
