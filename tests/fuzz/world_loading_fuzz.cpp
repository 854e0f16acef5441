// Fuzz target: the whole world loading, with RACE.LST and COURSE1.TXT cut from one input.
#include "fuzz_support.h"
#include "world/object_list.h"
#include "world/world_loading.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace {

// The input is RACE.LST, this marker, then COURSE1.TXT; without it the course file is empty.
constexpr std::string_view CourseMarker{"\0COURSE1.TXT\0", 13};

// The world is loaded once per game, and each load enlarges the car model again: every run
// starts from the shapes as built.
WorldPolygon BuiltCarModel[CarModelParts];

void RestoreCarModel() {
    static const bool saved = [] {
        std::copy(std::begin(CarModel), std::end(CarModel), BuiltCarModel);
        return true;
    }();
    FuzzCheck(saved, "the built car model is kept");
    std::copy(std::begin(BuiltCarModel), std::end(BuiltCarModel), CarModel);
}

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
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    WriteWorldFiles({reinterpret_cast<const char*>(Data), Size});
    RestoreCarModel();

    FuzzCheck(LoadWorld(), "a world whose two files exist loads");
    FuzzCheck(World.Count >= 0 && World.Count <= MaxScenePolygons,
              "the scene list never overflows");
    for (int32_t n = 0; n < World.Count; ++n) {
        CheckScaledPolygon(World.Polygons[n]);
    }
    return 0;
}
