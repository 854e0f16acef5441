// Reads the objects section of RACE.LST into scene polygons.
#include "world/object_list.h"

#include "platform/pm.h"
#include "world/text_file.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string_view>

namespace {

constexpr const char* ObjectFileName = "RACE.LST";
constexpr int32_t NumbersStart = 16; // characters 1 to 16 of a number line are free text
constexpr size_t KeywordStart = 5;   // the quote before a keyword stands at character 6
constexpr int32_t SkippedAfterPoint = 6;
constexpr int32_t BaseHeightDrop = 20;

TextFile ObjectText;

enum class ObjectKind { None, Rectangle, Quadrilateral, Triangle };

struct Surface {
    std::string_view Text;
    uint8_t Colour;
    int32_t ViewDistance;
};

// Tested in order, the first text found decides. Quadrilaterals know only the first two.
constexpr Surface RectangleSurfaces[] = {
    {"15x7", 16, 2000}, {"4x8", 31, 1000}, {"8x5", 22, 2000}, {"15,15", 22, 2000}};
constexpr Surface TriangleSurfaces[] = {{"2x12", 18, 2000}};
// Also what a quadrilateral of no known surface gets: with no view distance it would never
// be drawn.
constexpr Surface PlainSurface = {"", 31, 2000};

std::string_view LineText(const TextLine& Line) {
    return {Line.Chars, static_cast<size_t>(Line.Length)};
}

bool LineContains(const TextLine& Line, std::string_view Text) {
    return LineText(Line).find(Text) != std::string_view::npos;
}

bool KeywordAtStart(const TextLine& Line, std::string_view QuotedKeyword) {
    return LineText(Line).find(QuotedKeyword) == KeywordStart;
}

ObjectKind KindOf(const TextLine& Line) {
    if (KeywordAtStart(Line, "\"RCTNGL")) {
        return ObjectKind::Rectangle;
    }
    if (KeywordAtStart(Line, "\"QUAD")) {
        return ObjectKind::Quadrilateral;
    }
    if (KeywordAtStart(Line, "\"TRNGLE")) {
        return ObjectKind::Triangle;
    }
    return ObjectKind::None;
}

std::span<const Surface> KnownSurfaces(ObjectKind Kind) {
    switch (Kind) {
    case ObjectKind::Rectangle:
        return RectangleSurfaces;
    case ObjectKind::Quadrilateral:
        return std::span(RectangleSurfaces).first(2);
    default:
        return TriangleSurfaces;
    }
}

const Surface& SurfaceOf(ObjectKind Kind, const TextLine& Line) {
    for (const Surface& surface : KnownSurfaces(Kind)) {
        if (LineContains(Line, surface.Text)) {
            return surface;
        }
    }
    return PlainSurface;
}

// Blanks are skipped, then digits taken; anything else stops the number (and every later one,
// since nothing is consumed). A number without digits is 0.
int32_t ReadNumber(const TextLine& Line, int32_t& Position) {
    while (Position < Line.Length && Line.Chars[Position] == ' ') {
        ++Position;
    }
    int32_t value = 0;
    while (Position < Line.Length && Line.Chars[Position] >= '0' && Line.Chars[Position] <= '9') {
        value = std::min(value * 10 + (Line.Chars[Position] - '0'), MaxObjectNumber);
        ++Position;
    }
    return value;
}

struct Triple {
    int32_t A, B, C;
};

Triple ReadTriple(const TextLine& Line, int32_t& Position) {
    const int32_t a = ReadNumber(Line, Position);
    const int32_t b = ReadNumber(Line, Position);
    return {a, b, ReadNumber(Line, Position)};
}

Triple ReadBasePoint(const TextLine& Line, int32_t& Position) {
    const Triple point = ReadTriple(Line, Position);
    return {point.A, point.B - BaseHeightDrop, point.C};
}

TextLine NextLine() {
    TextLine line;
    ReadTextLine(ObjectText, line, MaxLineChars);
    return line;
}

void SetVertex(WorldPolygon& Polygon, int32_t Vertex, int32_t X, int32_t Y, int32_t Z) {
    Polygon.X[Vertex] = X;
    Polygon.Y[Vertex] = Y;
    Polygon.Z[Vertex] = Z;
}

// A point-and-size line, then the surface line. x and y rise together across the rectangle,
// so dx = 0 stands it upright and dy = 0 lays it flat.
WorldPolygon ReadRectangle(TextLine& SurfaceLine) {
    const TextLine pointAndSize = NextLine();
    int32_t position = NumbersStart;
    const Triple base = ReadBasePoint(pointAndSize, position);
    position += SkippedAfterPoint;
    const Triple size = ReadTriple(pointAndSize, position);
    SurfaceLine = NextLine();

    WorldPolygon rectangle{};
    rectangle.VertexCount = 4;
    SetVertex(rectangle, 0, base.A, base.B, base.C);
    SetVertex(rectangle, 1, base.A, base.B, base.C + size.C);
    SetVertex(rectangle, 2, base.A + size.A, base.B + size.B, base.C + size.C);
    SetVertex(rectangle, 3, base.A + size.A, base.B + size.B, base.C);
    return rectangle;
}

// A point line, the surface line, then one line of offsets from the point per vertex.
WorldPolygon ReadPointedPolygon(int32_t VertexCount, TextLine& SurfaceLine) {
    const TextLine pointLine = NextLine();
    int32_t position = NumbersStart;
    const Triple base = ReadBasePoint(pointLine, position);
    SurfaceLine = NextLine();

    WorldPolygon polygon{};
    polygon.VertexCount = VertexCount;
    for (int32_t v = 0; v < VertexCount; ++v) {
        int32_t offsetPosition = NumbersStart;
        const Triple offset = ReadTriple(NextLine(), offsetPosition);
        SetVertex(polygon, v, base.A + offset.A, base.B + offset.B, base.C + offset.C);
    }
    return polygon;
}

WorldPolygon ReadObject(ObjectKind Kind) {
    TextLine surfaceLine;
    WorldPolygon polygon =
        Kind == ObjectKind::Rectangle
            ? ReadRectangle(surfaceLine)
            : ReadPointedPolygon(Kind == ObjectKind::Triangle ? 3 : 4, surfaceLine);
    const Surface& surface = SurfaceOf(Kind, surfaceLine);
    polygon.Colour = surface.Colour;
    polygon.ViewDistance = surface.ViewDistance;
    return polygon;
}

void ReportDamaged(const char* Missing) {
    std::fprintf(stderr, "%s: no \"%s\" line, the objects read so far are kept\n", ObjectFileName,
                 Missing);
}

bool SkipToObjects() {
    while (!TextFileEnded(ObjectText)) {
        if (LineContains(NextLine(), "OBJECTS:")) {
            return true;
        }
    }
    return false;
}

void ReadObjects(SceneList& Scene) {
    while (!TextFileEnded(ObjectText)) {
        const TextLine line = NextLine();
        if (LineContains(line, "ANIMATORS:")) {
            return;
        }
        const ObjectKind kind = KindOf(line);
        if (kind == ObjectKind::None) {
            continue;
        }
        if (!AppendPolygon(Scene, ReadObject(kind))) {
            ReportSceneFull(ObjectFileName);
            return;
        }
    }
    ReportDamaged("ANIMATORS:");
}

} // namespace

bool LoadObjectList(SceneList& Scene) {
    Scene.Count = 0;
    if (!OpenTextFile(ObjectText, ObjectFileName)) {
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "File RACE.LST not in current directory !!",
                      "Error!", 0, MB_OK | MB_MOVEABLE);
        return false;
    }
    if (!SkipToObjects()) {
        ReportDamaged("OBJECTS:");
        return true;
    }
    ReadObjects(Scene);
    return true;
}
