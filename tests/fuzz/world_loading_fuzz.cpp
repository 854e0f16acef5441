// Fuzz target: the whole world loading of a race, with RACE.LST and COURSE1.TXT cut from one
// input.
#include "fuzz_support.h"
#include "world/course_hash.h"
#include "world/object_list.h"
#include "world/world_loading.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

// The input is RACE.LST, this marker, then COURSE1.TXT; without it the course file is empty.
constexpr std::string_view CourseMarker{"\0COURSE1.TXT\0", 13};

// A world is large; one heap copy serves every run, as a game loads into the one it has. Beside
// it the car model every load must give, whatever the files; both zeroed, so that the bytes
// between the fields compare too.
RaceWorld& Loaded() {
    static const auto world = std::make_unique<RaceWorld>();
    return *world;
}
WorldPolygon ShippedCarModel[CarModelParts];

void WriteWorldFiles(std::string_view Input) {
    const size_t marker = Input.find(CourseMarker);
    const std::string_view objects = Input.substr(0, marker);
    const std::string_view course = marker == std::string_view::npos
                                        ? std::string_view{}
                                        : Input.substr(marker + CourseMarker.size());
    WriteFuzzFile("RACE.LST", objects);
    WriteFuzzFile("COURSE1.TXT", course);
}

// Objects are read within MaxObjectNumber (twice that with offsets) and sign posts lie on the
// course; enlarged, everything must keep the headroom the renderer's products rely on.
bool WithinDrawingBounds(int32_t Value) {
    constexpr int32_t bound = WorldScale * 2 * MaxObjectNumber;
    return Value >= -bound && Value <= bound;
}

void CheckScaledPolygon(const WorldPolygon& Polygon) {
    const int32_t count = Polygon.VertexCount;
    FuzzCheck(count == 3 || count == 4, "a scene polygon has 3 or 4 vertices");
    const auto [lowX, highX] = std::minmax_element(Polygon.X, Polygon.X + count);
    const auto [lowZ, highZ] = std::minmax_element(Polygon.Z, Polygon.Z + count);
    FuzzCheck(WithinDrawingBounds(*lowX) && WithinDrawingBounds(*highX) &&
                  WithinDrawingBounds(*lowZ) && WithinDrawingBounds(*highZ),
              "scaled coordinates keep their headroom");
    FuzzCheck(Polygon.CentreX >= *lowX && Polygon.CentreX <= *highX && Polygon.CentreZ >= *lowZ &&
                  Polygon.CentreZ <= *highZ,
              "a centre lies within its polygon's bounds");
    FuzzCheck(Polygon.Extent >= 0, "an extent is a length");
    FuzzCheck(Polygon.ViewDistance == WorldScale * 1000 ||
                  Polygon.ViewDistance == WorldScale * 2000,
              "view distances are enlarged with the polygons");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* ArgumentCount, char*** Arguments) {
    EnterFuzzFolder(ArgumentCount, Arguments);
    ScaleCarModel(WorldScale, ShippedCarModel);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    WriteWorldFiles({reinterpret_cast<const char*>(Data), Size});

    RaceWorld& world = Loaded();
    std::string failure;
    FuzzCheck(LoadRaceWorld(world, "", failure) && failure.empty(),
              "a world whose two files exist loads");
    const SceneList& scene = world.World;
    FuzzCheck(scene.Count >= 0 && scene.Count <= MaxScenePolygons,
              "the scene list never overflows");
    for (int32_t n = 0; n < scene.Count; ++n) {
        CheckScaledPolygon(scene.Polygons[n]);
    }
    FuzzCheck(std::memcmp(world.CarModel, ShippedCarModel, sizeof ShippedCarModel) == 0,
              "every load gives the same car model, enlarged once");
    FuzzCheck(std::strlen(world.CourseTitle) <= MaxCourseTitleChars &&
                  std::strchr(world.CourseTitle, '\r') == nullptr &&
                  std::strchr(world.CourseTitle, '\n') == nullptr,
              "the title is the course file's first line, within its bound");
    FuzzCheck(world.CourseHash == CourseHash(""), "the world knows its course by its files");
    return 0;
}
