// The dense benchmark scene, built from the loaded world.
#include "dense_scene.h"

#include "lap_frames.h"

namespace {

// Builds a larger static scene by appending the loaded world's polygons once per copy, each copy
// shifted further along x and z: copy 0 stays in place and copy 3 lies 120 units off. BenchWorld
// must be set first.
constexpr int32_t CopyShift = 40; // drawing units

WorldPolygon Shifted(WorldPolygon Polygon, int32_t Shift) {
    for (int32_t j = 0; j < Polygon.VertexCount; ++j) {
        Polygon.X[j] += Shift;
        Polygon.Z[j] += Shift;
    }
    Polygon.CentreX += Shift;
    Polygon.CentreZ += Shift;
    return Polygon;
}

} // namespace

std::vector<WorldPolygon> DenseScenery(int32_t Copies) {
    std::vector<WorldPolygon> scene;
    for (int32_t k = 0; k < Copies; ++k) {
        const SceneList& world = BenchWorld->World;
        for (int32_t i = 0; i < world.Count; ++i) {
            scene.push_back(Shifted(world.Polygons[i], k * CopyShift));
        }
    }
    return scene;
}
