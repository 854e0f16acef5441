// A course is known by the bytes of its two files.
#include "world/course_hash.h"
#include "world/text_file.h"
#include "world_files.h"

namespace {

class CourseHashTest : public WorldFilesTest {};

TEST_F(CourseHashTest, EveryByteAndItsFileCount) {
    WriteFile("COURSE1.TXT", "ab\r\n");
    WriteFile("RACE.LST", "cd\r\n");
    const uint64_t hash = CourseHash(Folder());
    EXPECT_NE(hash, 0u);
    EXPECT_EQ(CourseHash(Folder()), hash);
    EXPECT_EQ(CourseHashOf(PathOf("COURSE1.TXT").c_str(), PathOf("RACE.LST").c_str()), hash);

    WriteFile("COURSE1.TXT", "ab\r\n ");
    EXPECT_NE(CourseHash(Folder()), hash) << "a byte more";
    // The same bytes split otherwise between the two files are another course.
    WriteFile("COURSE1.TXT", "ab\r\nc");
    WriteFile("RACE.LST", "d\r\n");
    EXPECT_NE(CourseHash(Folder()), hash);
}

// The readers read the first MiB; what follows it makes no other course, and a file of
// endless bytes is not read to its end.
TEST_F(CourseHashTest, OnlyWhatTheReadersReadCounts) {
    const std::string firstMiB(MaxTextFileBytes, 'x');
    WriteFile("RACE.LST", "cd\r\n");
    WriteFile("COURSE1.TXT", firstMiB + "a");
    const uint64_t hash = CourseHash(Folder());
    WriteFile("COURSE1.TXT", firstMiB + "b");
    EXPECT_EQ(CourseHash(Folder()), hash);
    std::filesystem::resize_file(PathOf("COURSE1.TXT"), uint64_t{8} << 30);
    EXPECT_EQ(CourseHash(Folder()), hash);
    WriteFile("COURSE1.TXT", firstMiB.substr(1) + "y");
    EXPECT_NE(CourseHash(Folder()), hash);
}

TEST_F(CourseHashTest, UnreadableFileHasNoHash) {
    WriteFile("COURSE1.TXT", "ab");
    EXPECT_EQ(CourseHash(Folder()), 0u);
    std::filesystem::create_directory(PathOf("RACE.LST"));
    EXPECT_EQ(CourseHash(Folder()), 0u);
}

TEST(CourseHash, ShippedCourseIsStable) {
    const char* source = std::getenv("KARTLOOP_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string data = std::string(source) + "/data/";
    // Records and demos of the shipped course carry this value: a change of the hash or of the
    // shipped files orphans them.
    EXPECT_EQ(CourseHashOf((data + "COURSE1.TXT").c_str(), (data + "RACE.LST").c_str()),
              0x29e38b448da5c13dull);
}

} // namespace
