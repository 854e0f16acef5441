// Fuzz target: the reader of RACE.LST on any bytes.
#include "fuzz_support.h"
#include "world/object_list.h"

#include <cstddef>
#include <cstdint>

namespace {

// Writes the input as RACE.LST, loads it into one scene list shared by every run, and checks the
// count and then each loaded polygon against the values the reader may produce. Whatever the
// bytes, the load itself must succeed. The fuzz folder is entered in the initializer, before the
// first run writes its file.
SceneList Scene;

bool KnownColour(uint8_t Colour) {
    return Colour == 16 || Colour == 18 || Colour == 22 || Colour == 31;
}

// A base number is at most MaxObjectNumber, lowered by 20 for heights, plus an offset or size.
bool WithinReadBounds(int32_t Value) {
    return Value >= -20 && Value <= 2 * MaxObjectNumber;
}

void CheckObject(const WorldPolygon& Polygon) {
    FuzzCheck(Polygon.VertexCount == 3 || Polygon.VertexCount == 4,
              "an object is a triangle or a quadrilateral");
    FuzzCheck(KnownColour(Polygon.Colour), "an object has one of the surface colours");
    FuzzCheck(Polygon.ViewDistance == 1000 || Polygon.ViewDistance == 2000,
              "an object has one of the surface view distances");
    FuzzCheck(Polygon.Extent == 0 && Polygon.Facing == 0 && Polygon.CentreX == 0 &&
                  Polygon.CentreY == 0 && Polygon.CentreZ == 0,
              "the reader leaves extent, facing and centre to the start-up scaling");
    // All four slots are checked even for a triangle, so its spare fourth vertex must hold a
    // bounded value too.
    for (int32_t v = 0; v < 4; ++v) {
        FuzzCheck(WithinReadBounds(Polygon.X[v]) && WithinReadBounds(Polygon.Y[v]) &&
                      WithinReadBounds(Polygon.Z[v]),
                  "every coordinate stays within the bounds the numbers are read with");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* ArgumentCount, char*** Arguments) {
    EnterFuzzFolder(ArgumentCount, Arguments);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    WriteFuzzFile("RACE.LST", {reinterpret_cast<const char*>(Data), Size});

    // The list still holds the previous run's count; with -1 here, a load that never sets it fails
    // the range check below.
    Scene.Count = -1;
    FuzzCheck(LoadObjectList(Scene, ""), "an existing object list loads");
    FuzzCheck(Scene.Count >= 0 && Scene.Count <= MaxScenePolygons,
              "the scene list never overflows");
    for (int32_t n = 0; n < Scene.Count; ++n) {
        CheckObject(Scene.Polygons[n]);
    }
    return 0;
}
