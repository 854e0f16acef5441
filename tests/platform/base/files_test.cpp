// Reads that refuse what is not a regular file, and the whole-or-nothing writer.
#include "platform/files.h"
#include "platform/user_dirs.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each test runs in a fixture of its own, with its own scratch folder, so the tests can count
// directory entries exactly. Scratch must stay declared before Folder, which is initialised from
// it.
class FilesTest : public ::testing::Test {
  protected:
    std::string Path(const char* Name) const { return (Folder / Name).string(); }
    static void Write(const std::string& Name, const std::string& Bytes) {
        // The stream is a temporary, flushed and closed at the end of this statement, so the bytes
        // are in the file before the next line runs. Opening truncates an existing file in place
        // and follows a link.
        std::ofstream(Name, std::ios::binary) << Bytes;
    }
    // A file that cannot be opened reads as an empty string, so an expected empty result would not
    // prove that the file is there.
    static std::string Read(const std::string& Name) {
        std::ifstream in(Name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    const ScratchFolder Scratch{"kartloop-files"};
    const fs::path Folder = Scratch.Path();
};

TEST_F(FilesTest, OpensOnlyRegularFilesAndNeverBlocks) {
    Write(Path("plain"), "bytes");
    // A plain open for reading waits on a FIFO until a writer comes, and none comes here: an
    // OpenRegularFile that blocked would hang this test rather than fail it.
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    fs::create_directory(Path("folder"));
    fs::create_symlink(Path("plain"), Path("link"));
    fs::create_symlink(Path("nowhere"), Path("dangling"));
    struct Case {
        std::string Name;
        bool Opens;
        std::string Reason;
        int Error; // errno after a refusal: callers tell "nothing there" by it
    };
    const Case cases[] = {
        {Path("plain"), true, "", 0},
        {Path("link"), true, "", 0},
        {Path("fifo"), false, "is a FIFO", 0},
        {Path("folder"), false, "is a directory", 0},
        {"/dev/zero", false, "is a device", 0},
        {Path("missing"), false, "No such file or directory", ENOENT},
        {Path("dangling"), false, "No such file or directory", ENOENT},
    };
    for (const Case& c : cases) {
        std::string reason;
        // A value that no case expects is put in errno first, so the 0 after a refusal by kind
        // must have been set by the call and is not left over.
        errno = EINVAL;
        std::FILE* file = OpenRegularFile(c.Name.c_str(), reason);
        EXPECT_EQ(file != nullptr, c.Opens) << c.Name;
        EXPECT_EQ(reason, c.Reason) << c.Name;
        if (file == nullptr) {
            EXPECT_EQ(errno, c.Error) << c.Name;
        }
        if (file != nullptr) {
            char bytes[8] = {};
            // Eight bytes are asked for and "bytes" has five, so the count shows both that the
            // file is read from its start and that it ends there.
            EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file), 5u);
            std::fclose(file);
        }
    }
}

TEST_F(FilesTest, WholeFileReplacesAndLeavesNoTemporaryBehind) {
    std::string reason;
    ASSERT_TRUE(WriteWholeFile(Path("out"), "first", 5, reason)) << reason;
    // The second text is shorter than the first on purpose: written over the old bytes without
    // truncating, the file would read "2ndst".
    ASSERT_TRUE(WriteWholeFile(Path("out"), "2nd", 3, reason)) << reason;
    EXPECT_EQ(Read(Path("out")), "2nd");
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 1);
}

// A writer killed between naming its file and the rename leaves the name behind; the next save
// takes away those of writers no longer running, and nothing else.
TEST_F(FilesTest, WholeFileTakesAwayNamesLeftByDeadWriters) {
    // The child exits at once, through _exit so that it runs none of the test program's exit
    // handlers. It is needed just for a process number that was real and is now dead.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::_exit(0);
    }
    // Until it is waited for, the child remains a zombie and its number still counts as a process.
    // The names below would then look like those of a running writer.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    const std::string running = std::to_string(::getppid());
    // Each name misses the form "file.process-count" by one thing: a plain backup, a writer still
    // running (the test's parent), no count, a count that is no number, another file's name, and a
    // minus sign before the process number.
    const std::vector<std::string> kept = {"out.CFG.bak",
                                           "out.CFG." + running + "-0",
                                           "out.CFG." + dead,
                                           "out.CFG." + dead + "-x",
                                           "other.CFG." + dead + "-0",
                                           "out.CFG.-" + dead + "-0"};
    for (const std::string& name : kept) {
        Write(Path(name.c_str()), "kept");
    }
    Write(Path(("out.CFG." + dead + "-0").c_str()), "stray");
    Write(Path(("out.CFG." + dead + "-12").c_str()), "stray");
    std::string reason;
    ASSERT_TRUE(WriteWholeFile(Path("out.CFG"), "new", 3, reason)) << reason;
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(Folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::vector<std::string> expected = kept;
    expected.push_back("out.CFG");
    // A directory lists its entries in no set order, so both lists are sorted. Comparing them
    // whole catches a stray left behind as well as a kept file taken away.
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST_F(FilesTest, SymlinkIsReplacedNeverWrittenThrough) {
    Write(Path("target"), "keep me");
    fs::create_symlink(Path("target"), Path("link"));
    fs::create_symlink(Path("absent"), Path("dangling"));
    std::string reason;
    ASSERT_TRUE(WriteWholeFile(Path("link"), "new", 3, reason)) << reason;
    ASSERT_TRUE(WriteWholeFile(Path("dangling"), "new", 3, reason)) << reason;
    EXPECT_EQ(Read(Path("target")), "keep me");
    // Writing through the dangling link would have created its target, so the target's absence
    // shows that the link itself was replaced.
    EXPECT_FALSE(fs::exists(Path("absent")));
    // symlink_status looks at the name itself. fs::status would follow a link and report a regular
    // file even if the link were still there.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Path("link"))));
    EXPECT_EQ(Read(Path("link")), "new");
}

TEST_F(FilesTest, GrowingFileHoldsItsFirstBytesAtOnceAndReplacesALink) {
    Write(Path("target"), "keep me");
    fs::create_symlink(Path("target"), Path("demo"));
    std::string reason;
    std::FILE* file = StartGrowingFile(Path("demo"), "head", 4, reason);
    ASSERT_NE(file, nullptr) << reason;
    // The file is still open and nothing has been added, so the head must already be on disk under
    // its final name when StartGrowingFile returns.
    EXPECT_EQ(Read(Path("demo")), "head");
    std::fputs("+tail", file);
    std::fclose(file);
    EXPECT_EQ(Read(Path("demo")), "head+tail");
    EXPECT_EQ(Read(Path("target")), "keep me");
    // The two entries are the target and the demo, so no temporary name remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 2);
    fs::create_directory(Path("folder"));
    EXPECT_EQ(StartGrowingFile(Path("folder"), "x", 1, reason), nullptr);
    // The capital letter matters: this is the system's own error text, not the "is a directory"
    // that OpenRegularFile gives. The third entry counted below is the folder itself.
    EXPECT_EQ(reason, "Is a directory");
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 3);
}

// Nodes that something else reads or writes are never turned into files: as root a rename
// over /dev/full would replace the system's device. A FIFO and a socket stand in for it where
// no device node can be made.
TEST_F(FilesTest, DevicesFifosAndSocketsAreRefusedAndKeptAsTheyAre) {
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    // mknod makes a socket's node without binding a socket, so there is nothing to close
    // afterwards.
    ASSERT_EQ(::mknod(Path("socket").c_str(), S_IFSOCK | 0600, 0), 0);
    std::vector<std::pair<std::string, std::string>> nodes = {{"fifo", "is a FIFO"},
                                                              {"socket", "is a socket"}};
    // Making a device node takes privileges that an ordinary user lacks, so a failure here just
    // leaves the device out. The entry count at the end goes by nodes.size() and fits either way.
    if (::mknod(Path("full").c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0) {
        nodes.emplace_back("full", "is a device");
    }
    for (const auto& [name, kind] : nodes) {
        // The type is taken before both writers have tried, and compared after them, so a node
        // replaced by either one shows.
        const auto type = fs::symlink_status(Path(name.c_str())).type();
        std::string reason;
        EXPECT_FALSE(WriteWholeFile(Path(name.c_str()), "x", 1, reason)) << name;
        EXPECT_EQ(reason, kind) << name;
        // Cleared so that the second check cannot pass on the text the first writer left.
        reason.clear();
        EXPECT_EQ(StartGrowingFile(Path(name.c_str()), "x", 1, reason), nullptr) << name;
        EXPECT_EQ(reason, kind) << name;
        EXPECT_EQ(fs::symlink_status(Path(name.c_str())).type(), type) << name;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()),
              static_cast<long>(nodes.size()))
        << "a temporary file was left behind";
}

TEST_F(FilesTest, AReplacedFileKeepsItsPermissionBits) {
    Write(Path("private"), "old");
    // Two different sets of bits are tried because one alone could match by chance what a new file
    // gets: 0600 is what mkstemp gives, and 0644 what a common umask leaves.
    fs::permissions(Path("private"), fs::perms::owner_read | fs::perms::owner_write);
    Write(Path("shared"), "old");
    fs::permissions(Path("shared"), fs::perms::owner_read | fs::perms::owner_write |
                                        fs::perms::group_read | fs::perms::others_read);
    std::string reason;
    ASSERT_TRUE(WriteWholeFile(Path("private"), "new", 3, reason)) << reason;
    ASSERT_TRUE(WriteWholeFile(Path("shared"), "new", 3, reason)) << reason;
    // The private file is now replaced a second time, by the other writer, so the check of its
    // bits below covers both.
    std::FILE* demo = StartGrowingFile(Path("private"), "demo", 4, reason);
    ASSERT_NE(demo, nullptr) << reason;
    std::fclose(demo);
    EXPECT_EQ(fs::status(Path("private")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(Path("shared")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
    EXPECT_EQ(Read(Path("shared")), "new");
}

// Each backup takes a name of its own, and the file itself stays in place until it is replaced.
TEST_F(FilesTest, KeepAsideNeverReplacesAnOlderBackup) {
    std::string reason;
    for (const char* bytes : {"first", "second", "third"}) {
        Write(Path("conf"), bytes);
        const std::string kept = KeepAside(Path("conf"), reason);
        ASSERT_FALSE(kept.empty()) << reason;
        EXPECT_EQ(Read(kept), bytes);
        EXPECT_EQ(Read(Path("conf")), bytes);
        // The next round then makes a new file instead of truncating this one, which would change
        // a backup that shared its inode. After the last round it also leaves no file, as the
        // check for a missing one needs.
        fs::remove(Path("conf"));
    }
    EXPECT_EQ(Read(Path("conf.bak")), "first");
    // The first backup has no number and the next one is -2, so the number tells which backup it
    // is.
    EXPECT_EQ(Read(Path("conf.bak-2")), "second");
    EXPECT_EQ(Read(Path("conf.bak-3")), "third");
    EXPECT_EQ(KeepAside(Path("conf"), reason), "");
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_EQ(errno, ENOENT);
}

// Only a link the player made to a file of their own, where nobody else can change either
// folder, is followed; a save of any other link replaces the link.
TEST_F(FilesTest, OwnLinkTargetFollowsOnlyAPlayersOwnLink) {
    fs::create_directory(Path("dotfiles"));
    Write(Path("dotfiles/kartloop.conf"), "map = on\n");
    fs::create_symlink(Path("dotfiles/kartloop.conf"), Path("absolute"));
    // A relative link counts from the folder the link is in, not from the working directory, so
    // the expected answer is the full path under Folder.
    fs::create_symlink("dotfiles/kartloop.conf", Path("relative"));
    fs::create_symlink(Path("absolute"), Path("chain"));
    fs::create_symlink(Path("dotfiles"), Path("to-folder"));
    fs::create_symlink(Path("missing"), Path("dangling"));
    fs::create_directory(Path("open"));
    Write(Path("open/kartloop.conf"), "");
    // Anyone may now swap files in this folder, so a link into it must not be followed even though
    // the player made the link.
    fs::permissions(Path("open"), fs::perms::others_write, fs::perm_options::add);
    fs::create_symlink(Path("open/kartloop.conf"), Path("into-open"));
    Write(Path("plain"), "");
    const std::string target = Path("dotfiles/kartloop.conf");
    // Just the first two are followed. The others come back as the path that was given: a link to
    // a link, a link to a folder, a dangling one, one into the open folder, a plain file and a
    // name with nothing there. A caller can thus pass the answer straight to WriteWholeFile.
    const std::pair<const char*, std::string> cases[] = {
        {"absolute", target},           {"relative", Folder.string() + "/dotfiles/kartloop.conf"},
        {"chain", Path("chain")},       {"to-folder", Path("to-folder")},
        {"dangling", Path("dangling")}, {"into-open", Path("into-open")},
        {"plain", Path("plain")},       {"absent", Path("absent")},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(OwnLinkTarget(Path(name)), expected) << name;
    }
    std::string reason;
    // Given the link itself, WriteWholeFile would replace it, as
    // SymlinkIsReplacedNeverWrittenThrough shows. Resolved first, the link stays, and reading
    // through the other link proves that the shared target was changed.
    ASSERT_TRUE(WriteWholeFile(OwnLinkTarget(Path("absolute")), "new", 3, reason)) << reason;
    EXPECT_TRUE(fs::is_symlink(Path("absolute")));
    EXPECT_EQ(Read(Path("relative")), "new");
}

TEST_F(FilesTest, NewFileTakesTheFirstFreeNameAndNeverReplacesNorFollows) {
    Write(Path("n0"), "keep");
    Write(Path("target"), "target");
    fs::create_symlink(Path("target"), Path("n1"));
    // A dangling link takes its name too. A test that followed links would find nothing there and
    // think n2 free.
    fs::create_symlink(Path("absent"), Path("n2"));
    // Attempts count from 0, so a limit of 4 tries n0 to n3. The first call gets the last of them,
    // and the second finds all four taken.
    const NameSequence names = [this](int Attempt) { return Path("n") + std::to_string(Attempt); };
    std::string reason;
    EXPECT_EQ(WriteNewFile(names, 4, "new", 3, reason), Path("n3")) << reason;
    EXPECT_EQ(Read(Path("n3")), "new");
    EXPECT_EQ(Read(Path("n0")), "keep");
    EXPECT_EQ(Read(Path("target")), "target");
    EXPECT_FALSE(fs::exists(Path("absent")));
    EXPECT_EQ(WriteNewFile(names, 4, "more", 4, reason), "");
    EXPECT_EQ(reason, "every name is taken");
    EXPECT_EQ(Read(Path("n3")), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 5)
        << "a temporary file was left behind";
}

TEST_F(FilesTest, UnwritableFolderKeepsTheOldFile) {
    if (geteuid() == 0) {
        // root writes into any folder; the failure path is covered by the folder-in-the-way case.
        fs::create_directory(Path("in-the-way"));
        std::string reason;
        EXPECT_FALSE(WriteWholeFile(Path("in-the-way"), "x", 1, reason));
        EXPECT_FALSE(reason.empty());
        EXPECT_TRUE(fs::is_directory(Path("in-the-way")));
        return;
    }
    Write(Path("old"), "old");
    // Without write permission no name can be added to the folder or replaced in it, though the
    // old file's own bits still allow writing. A writer that opened it in place would succeed
    // here, so the refusal shows that the new bytes go to another name first.
    fs::permissions(Folder, fs::perms::owner_read | fs::perms::owner_exec);
    std::string reason;
    EXPECT_FALSE(WriteWholeFile(Path("old"), "new", 3, reason));
    EXPECT_EQ(reason, "Permission denied");
    EXPECT_EQ(Read(Path("old")), "old");
}

TEST_F(FilesTest, MakeFoldersMakesParentsAndRefusesAFile) {
    std::string reason;
    EXPECT_TRUE(MakeFolders(Path("a/b/c"), reason)) << reason;
    EXPECT_TRUE(fs::is_directory(Path("a/b/c")));
    // Folders that exist already count as success, so a caller need not look first. A plain file
    // in the place of a parent does not.
    EXPECT_TRUE(MakeFolders(Path("a/b/c"), reason));
    Write(Path("file"), "x");
    EXPECT_FALSE(MakeFolders(Path("file/sub"), reason));
}

TEST_F(FilesTest, UserFoldersFollowTheBaseDirectoryRules) {
    const std::string home = Path("home");
    // The environment belongs to the whole process and each step below builds on the one before,
    // so their order matters. HOME points into the scratch folder, and the XDG variables are unset
    // so that the user's own do not decide the defaults.
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(UserConfigFolder(), home + "/.config/kartloop");
    EXPECT_EQ(UserDataFolder(), home + "/.local/share/kartloop");
    EXPECT_EQ(UserPicturesFolder(), home + "/Pictures/kartloop");

    setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
    setenv("XDG_DATA_HOME", "relative/data", 1); // relative: ignored
    EXPECT_EQ(UserConfigFolder(), Path("config") + "/kartloop");
    EXPECT_EQ(UserDataFolder(), home + "/.local/share/kartloop");

    fs::create_directories(Path("config"));
    // The file is looked for in the configuration folder just set. Its comment line has to be
    // skipped, and $HOME in the value replaced by the folder set above.
    Write(Path("config/user-dirs.dirs"), "# made by hand\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(UserPicturesFolder(), home + "/Bilder/kartloop");
    Write(Path("config/user-dirs.dirs"), "XDG_PICTURES_DIR=\"/srv/shots\"\n");
    EXPECT_EQ(UserPicturesFolder(), "/srv/shots/kartloop");

    unsetenv("HOME");
    // Either variable would be enough to name a folder, so both must go. The answer is then empty
    // rather than a path starting at the root, such as "/.config/kartloop".
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(UserConfigFolder(), "");
}

} // namespace
