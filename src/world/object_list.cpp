// Reads the objects section of RACE.LST into scene polygons.
#include "world/object_list.h"

#include "world/reader_findings.h"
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

struct Keyword {
    std::string_view Quoted;
    ObjectKind Kind;
};
constexpr Keyword Keywords[] = {{"\"RCTNGL", ObjectKind::Rectangle},
                                {"\"QUAD", ObjectKind::Quadrilateral},
                                {"\"TRNGLE", ObjectKind::Triangle}};

// A keyword that is not at character 6 starts no object, so the line is passed over.
void ReportMisplacedKeyword(const TextLine& Line) {
    for (const Keyword& keyword : Keywords) {
        const size_t at = LineText(Line).find(keyword.Quoted);
        if (at != std::string_view::npos && at != KeywordStart) {
            ReportFinding(FindingKind::Problem, ObjectFileName, Line.Number,
                          static_cast<int32_t>(at) + 1,
                          "%.*s\" starts at character %d, not %zu: the line is skipped",
                          static_cast<int>(keyword.Quoted.size()), keyword.Quoted.data(),
                          static_cast<int32_t>(at) + 1, KeywordStart + 1);
            return;
        }
    }
}

ObjectKind KindOf(const TextLine& Line) {
    for (const Keyword& keyword : Keywords) {
        if (KeywordAtStart(Line, keyword.Quoted)) {
            return keyword.Kind;
        }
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

const char* KindName(ObjectKind Kind) {
    switch (Kind) {
    case ObjectKind::Rectangle:
        return "rectangle";
    case ObjectKind::Quadrilateral:
        return "quadrilateral";
    default:
        return "triangle";
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Every surface the reader knows is written digits, "x" or ",", digits; the first text of that
// form on the line, or an empty view when there is none.
std::string_view SurfaceCode(const TextLine& Line) {
    const std::string_view text = LineText(Line);
    for (size_t start = 0; start < text.size(); ++start) {
        size_t end = start;
        while (end < text.size() && IsDigit(text[end])) {
            ++end;
        }
        if (end > start && end + 1 < text.size() && (text[end] == 'x' || text[end] == ',') &&
            IsDigit(text[end + 1])) {
            end += 1;
            while (end < text.size() && IsDigit(text[end])) {
                ++end;
            }
            return text.substr(start, end - start);
        }
        start = end > start ? end : start;
    }
    return {};
}

// A code that this kind of object does not know is most likely a slip; a surface line of words
// alone asks for the plain white on purpose.
void ReportPlainSurface(ObjectKind Kind, const TextLine& Line) {
    const std::string_view code = SurfaceCode(Line);
    if (code.empty()) {
        ReportFinding(FindingKind::Note, ObjectFileName, Line.Number, 0,
                      "no surface code: the %s is plain white (colour %d)", KindName(Kind),
                      PlainSurface.Colour);
        return;
    }
    ReportFinding(FindingKind::Problem, ObjectFileName, Line.Number,
                  static_cast<int32_t>(code.data() - Line.Chars) + 1,
                  "unknown surface '%.*s' for a %s: it is drawn plain white (colour %d)",
                  static_cast<int>(code.size()), code.data(), KindName(Kind), PlainSurface.Colour);
}

const Surface& SurfaceOf(ObjectKind Kind, const TextLine& Line) {
    for (const Surface& surface : KnownSurfaces(Kind)) {
        if (LineContains(Line, surface.Text)) {
            return surface;
        }
    }
    if (ReaderFindingsWanted() && Line.Number != 0) {
        ReportPlainSurface(Kind, Line);
    }
    return PlainSurface;
}

// A line past the end of the text belongs to an object cut short, which is said once for all.
void ReportNumber(const TextLine& Line, int32_t Start, int32_t Position, int32_t Value,
                  bool Saturated) {
    if (Line.Number == 0) {
        return;
    }
    if (Saturated) {
        ReportFinding(FindingKind::Problem, ObjectFileName, Line.Number, Start + 1,
                      "number saturates at %d", Value);
    } else if (Position == Start && Position < Line.Length) {
        ReportFinding(FindingKind::Problem, ObjectFileName, Line.Number, Position + 1,
                      "%s stops the numbers: this one and the rest of the line read as 0",
                      ShowCharacter(Line.Chars[Position]).Text);
    } else if (Position == Start) {
        ReportFinding(FindingKind::Problem, ObjectFileName, Line.Number,
                      std::min(Position, Line.Length) + 1, "a number is missing: it reads as 0");
    }
}

// Blanks are skipped, then digits taken; anything else stops the number (and every later one,
// since nothing is consumed). A number without digits is 0.
int32_t ReadNumber(const TextLine& Line, int32_t& Position) {
    while (Position < Line.Length && Line.Chars[Position] == ' ') {
        ++Position;
    }
    const int32_t start = Position;
    int32_t value = 0;
    bool saturated = false;
    while (Position < Line.Length && IsDigit(Line.Chars[Position])) {
        const int32_t grown = value * 10 + (Line.Chars[Position] - '0');
        saturated = saturated || grown > MaxObjectNumber;
        value = std::min(grown, MaxObjectNumber);
        ++Position;
    }
    if (ReaderFindingsWanted()) {
        ReportNumber(Line, start, Position, value, saturated);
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

bool EndsList(const TextLine& Line) {
    return LineContains(Line, "ANIMATORS:");
}

// A line of an object that starts an object itself, or ends the list: a line of the object
// above is most likely missing, and what this line starts is read as that object's lines.
void ReportKeywordInsideObject(const TextLine& Line) {
    const ObjectKind kind = KindOf(Line);
    if (kind != ObjectKind::None) {
        ReportFinding(FindingKind::Problem, ObjectFileName, Line.Number,
                      static_cast<int32_t>(KeywordStart) + 1,
                      "a %s starts inside the object above, which lacks a line: this line is "
                      "read as one of its lines and the %s is lost",
                      KindName(kind), KindName(kind));
    } else if (EndsList(Line)) {
        ReportFinding(FindingKind::Problem, ObjectFileName, Line.Number, 0,
                      "the list ends inside the object above, which lacks a line: this line is "
                      "read as one of its lines");
    }
}

// The next line of the object being read.
TextLine ObjectLine() {
    const TextLine line = NextLine();
    if (ReaderFindingsWanted() && line.Number != 0) {
        ReportKeywordInsideObject(line);
    }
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
    const TextLine pointAndSize = ObjectLine();
    int32_t position = NumbersStart;
    const Triple base = ReadBasePoint(pointAndSize, position);
    position += SkippedAfterPoint;
    const Triple size = ReadTriple(pointAndSize, position);
    SurfaceLine = ObjectLine();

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
    const TextLine pointLine = ObjectLine();
    int32_t position = NumbersStart;
    const Triple base = ReadBasePoint(pointLine, position);
    SurfaceLine = ObjectLine();

    WorldPolygon polygon{};
    polygon.VertexCount = VertexCount;
    for (int32_t v = 0; v < VertexCount; ++v) {
        int32_t offsetPosition = NumbersStart;
        const Triple offset = ReadTriple(ObjectLine(), offsetPosition);
        SetVertex(polygon, v, base.A + offset.A, base.B + offset.B, base.C + offset.C);
    }
    return polygon;
}

constexpr int32_t ObjectLines(ObjectKind Kind) {
    return Kind == ObjectKind::Rectangle ? 3 : (Kind == ObjectKind::Triangle ? 6 : 7);
}

void ReportCutShort(ObjectKind Kind, int32_t KeywordLine) {
    const int32_t missing = KeywordLine + ObjectLines(Kind) - 1 - ObjectText.LinesRead;
    if (missing > 0) {
        ReportFinding(FindingKind::Problem, ObjectFileName, KeywordLine, 0,
                      "the %s is cut short by the end of the text: %d of its %d lines are "
                      "missing and read as empty",
                      KindName(Kind), missing, ObjectLines(Kind));
    }
}

WorldPolygon ReadObject(ObjectKind Kind, int32_t KeywordLine) {
    TextLine surfaceLine;
    WorldPolygon polygon =
        Kind == ObjectKind::Rectangle
            ? ReadRectangle(surfaceLine)
            : ReadPointedPolygon(Kind == ObjectKind::Triangle ? 3 : 4, surfaceLine);
    const Surface& surface = SurfaceOf(Kind, surfaceLine);
    polygon.Colour = surface.Colour;
    polygon.ViewDistance = surface.ViewDistance;
    ReportCutShort(Kind, KeywordLine);
    return polygon;
}

void ReportDamaged(const char* Missing) {
    std::fprintf(stderr, "%s: no \"%s\" line, the objects read so far are kept\n", ObjectFileName,
                 Missing);
    ReportFinding(FindingKind::Problem, ObjectFileName, ObjectText.LinesRead + 1, 0,
                  "the text ends without a \"%s\" line", Missing);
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
        if (EndsList(line)) {
            return;
        }
        const ObjectKind kind = KindOf(line);
        if (kind == ObjectKind::None) {
            if (ReaderFindingsWanted()) {
                ReportMisplacedKeyword(line);
            }
            continue;
        }
        if (!AppendPolygon(Scene, ReadObject(kind, line.Number))) {
            ReportSceneFull(ObjectFileName);
            ReportFinding(FindingKind::Problem, ObjectFileName, line.Number, 0,
                          "the scene list is full (%d polygons): this object and those after "
                          "it are left out",
                          MaxScenePolygons);
            return;
        }
    }
    ReportDamaged("ANIMATORS:");
}

} // namespace

const char* const ObjectFileMissingText = "File RACE.LST not in current directory !!";

bool LoadObjectList(SceneList& Scene, const std::string& Folder) {
    Scene.Count = 0;
    if (!OpenTextFile(ObjectText, Folder, ObjectFileName)) {
        return false;
    }
    if (!SkipToObjects()) {
        ReportDamaged("OBJECTS:");
        return true;
    }
    ReadObjects(Scene);
    return true;
}
