// Fuzz target: both readers of COURSE1.TXT on the same bytes, the grid and the sign posts.
#include "fuzz_support.h"
#include "world/course.h"

#include <cstddef>
#include <cstdint>

namespace {

// Holds the sign posts against the grid: each run writes the input as COURSE1.TXT, loads the grid
// into Course and the posts into Scene, then looks up the cell under each post. Both globals are
// reused from run to run, so Scene.Count goes back to 0 before the posts are loaded. The grid has
// to be loaded before the posts are checked, because IsOffRoad reads it.
SceneList Scene;
CourseGrid Course;

// The mean of a post's four vertices is the point it was placed at.
void CheckPostStandsOnOffRoadCell(const WorldPolygon& Post) {
    FuzzCheck(Post.VertexCount == 4, "a post is a quadrilateral");
    int32_t sumX = 0;
    int32_t sumZ = 0;
    for (int32_t v = 0; v < 4; ++v) {
        sumX += Post.X[v];
        sumZ += Post.Z[v];
    }
    const int32_t x = sumX / 4;
    const int32_t z = sumZ / 4;
    // Cells are 100 wide, so x = 1250 is the centre of column 12. A negative centre fails already
    // here, since -50 % 100 is -50 in C++.
    FuzzCheck(x % 100 == 50 && z % 100 == 50, "a sign post stands at a cell's centre");
    const int32_t column = x / 100;
    const int32_t row = z / 100;
    FuzzCheck(column >= 0 && column < CourseSize && row >= 0 && row < CourseSize,
              "a sign post stands inside the course");
    FuzzCheck(IsOffRoad(Course, column, row),
              "a sign post stands on a cell the grid calls off-road");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* ArgumentCount, char*** Arguments) {
    EnterFuzzFolder(ArgumentCount, Arguments);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    WriteFuzzFile("COURSE1.TXT", {reinterpret_cast<const char*>(Data), Size});

    FuzzCheck(LoadCourseGrid(Course, ""), "an existing course file loads");
    Scene.Count = 0;
    FuzzCheck(LoadCourseSignPosts(Scene, ""), "an existing course file gives its sign posts");
    FuzzCheck(Scene.Count >= 0 && Scene.Count <= MaxScenePolygons,
              "the scene list never overflows");
    FuzzCheck(Scene.Count % 2 == 0, "every sign post has its board");
    for (int32_t n = 0; n < Scene.Count; n += 2) {
        CheckPostStandsOnOffRoadCell(Scene.Polygons[n]);
        FuzzCheck(Scene.Polygons[n + 1].VertexCount == 3, "a board is a triangle");
    }
    return 0;
}
