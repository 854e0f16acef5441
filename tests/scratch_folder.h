// A test's own empty folder under the temporary folder, gone again with all it holds when the
// test is done.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

class ScratchFolder {
  public:
    // Prefix starts the folder's name; mkdtemp makes the rest unique, so that tests running side
    // by side, in this binary or another build's, never share a folder.
    explicit ScratchFolder(std::string_view Prefix) {
        std::string pattern =
            std::filesystem::temp_directory_path() / (std::string(Prefix) + "-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr) {
            // Thrown rather than failed: a test must not go on to write somewhere else.
            throw std::filesystem::filesystem_error(
                "cannot make a scratch folder", pattern,
                std::error_code(errno, std::generic_category()));
        }
        Folder = pattern;
    }
    ~ScratchFolder() {
        // A test may have taken the folder's write permission away to see a write refused.
        std::error_code error;
        std::filesystem::permissions(Folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(Folder, error);
        EXPECT_FALSE(error) << "cannot remove " << Folder << ": " << error.message();
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return Folder; }

  private:
    std::filesystem::path Folder;
};
