// The way round: a search over the road for whether a lap can be driven, then the distance
// still to go from every road cell in both states of the lap rule, and the heading along it.
#include "world/way_round.h"

#include "angles/angles.h"
#include "world/lap_marks.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int32_t CellCount = CourseSize * CourseSize;
constexpr int32_t StraightStep = 100;
constexpr int32_t DiagonalStep = 141;
constexpr int32_t Unreached = INT32_MAX;
// The heading of a cell points at the cell this many steps on along the way.
constexpr int32_t LookAheadSteps = 3;
constexpr int32_t MarkSpacing = 7; // steps of the shortest lap between two chevrons

struct Cell {
    int32_t Column;
    int32_t Row;
};

Cell operator+(Cell A, Cell B) {
    return {A.Column + B.Column, A.Row + B.Row};
}
bool operator==(Cell A, Cell B) {
    return A.Column == B.Column && A.Row == B.Row;
}

// The straight steps first: the search for whether a lap can be driven walks those alone.
constexpr Cell Steps[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr int32_t StraightSteps = 4;

int32_t StepLength(Cell Step) {
    return Step.Column != 0 && Step.Row != 0 ? DiagonalStep : StraightStep;
}

bool Inside(Cell C) {
    return C.Column >= 0 && C.Column < CourseSize && C.Row >= 0 && C.Row < CourseSize;
}

int32_t Sign(int32_t V) {
    return (V > 0) - (V < 0);
}

// What each cell is to the lap; a cell belongs to a lap mark when its centre does.
constexpr uint8_t RoadBit = 1;
constexpr uint8_t FinishBit = 2;
constexpr uint8_t CheckpointBit = 4;

struct Course {
    uint8_t Kind[CourseSize][CourseSize];
    Cell Ahead; // one cell along the start heading
    uint8_t Of(Cell C) const { return Inside(C) ? Kind[C.Row][C.Column] : 0; }
    bool Road(Cell C) const { return (Of(C) & RoadBit) != 0; }
    bool Finish(Cell C) const { return (Of(C) & FinishBit) != 0; }
    bool FinishRoad(Cell C) const { return Road(C) && Finish(C); }
    bool CheckpointRoad(Cell C) const { return Road(C) && (Of(C) & CheckpointBit) != 0; }
    // Road just short of the line: one step along the start heading enters the finish zone.
    bool BeforeLine(Cell C) const { return Road(C) && !Finish(C) && FinishRoad(C + Ahead); }
};

void Classify(const CourseGrid& Grid, Course& C) {
    for (int32_t row = 0; row < CourseSize; ++row) {
        for (int32_t column = 0; column < CourseSize; ++column) {
            const int32_t x = CourseCellUnits * column + CourseCellUnits / 2;
            const int32_t z = CourseCellUnits * row + CourseCellUnits / 2;
            C.Kind[row][column] = static_cast<uint8_t>(
                (IsOffRoad(Grid, column, row) ? 0 : RoadBit) |
                (InFinishZone(x, z) ? FinishBit : 0) | (AtCheckpoint(x, z) ? CheckpointBit : 0));
        }
    }
    C.Ahead = {Sign(ScaledSin(StraightStep, StartHeading)),
               Sign(ScaledCos(StraightStep, StartHeading))};
}

// The first cell of the grid, row by row, that Wanted accepts; Column -1 when there is none.
template <typename Test> Cell FirstCell(Test Wanted) {
    for (int32_t row = 0; row < CourseSize; ++row) {
        for (int32_t column = 0; column < CourseSize; ++column) {
            if (Wanted(Cell{column, row})) {
                return {column, row};
            }
        }
    }
    return {-1, -1};
}

// Breadth first over the road without the finish line's cells, from the road just past the
// line: whether it reaches the checkpoint and the road just short of the line, and the last
// cell it reached, as far from the line as any, where a course without a lap shows its gap.
struct Search {
    bool Seen[CourseSize][CourseSize];
    int16_t Steps[CourseSize][CourseSize]; // from the line, where Seen
    Cell Open[CellCount];
    int32_t Head;
    int32_t Tail;
    bool Checkpoint;
    bool Back;
    Cell Farthest;
};

void Reach(Search& S, Cell C, int32_t Steps) {
    S.Seen[C.Row][C.Column] = true;
    S.Steps[C.Row][C.Column] = static_cast<int16_t>(Steps);
    S.Open[S.Tail++] = C;
}

void SpreadFromTheLine(const Course& C, Search& S) {
    S = {};
    S.Farthest = {-1, -1};
    const Cell behind{-C.Ahead.Column, -C.Ahead.Row};
    for (int32_t row = 0; row < CourseSize; ++row) {
        for (int32_t column = 0; column < CourseSize; ++column) {
            const Cell c{column, row};
            if (C.Road(c) && !C.Finish(c) && C.FinishRoad(c + behind)) {
                Reach(S, c, 0);
            }
        }
    }
    while (S.Head < S.Tail) {
        const Cell c = S.Open[S.Head++];
        S.Farthest = c;
        S.Checkpoint = S.Checkpoint || C.CheckpointRoad(c);
        S.Back = S.Back || C.BeforeLine(c);
        for (int32_t s = 0; s < StraightSteps; ++s) {
            const Cell n = c + Steps[s];
            if (C.Road(n) && !C.Finish(n) && !S.Seen[n.Row][n.Column]) {
                Reach(S, n, S.Steps[c.Row][c.Column] + 1);
            }
        }
    }
}

void SetGap(WayRound& Route, WayRoundGap Gap, Cell At) {
    Route.Gap = Gap;
    Route.GapColumn = At.Column;
    Route.GapRow = At.Row;
}

// The steps of that search from the line, whether or not a lap can be driven.
void KeepStepsFromTheLine(const Search& S, WayRound& Route) {
    for (int32_t row = 0; row < CourseSize; ++row) {
        for (int32_t column = 0; column < CourseSize; ++column) {
            Route.StepsFromLine[row][column] = S.Seen[row][column] ? S.Steps[row][column] : -1;
        }
    }
}

// Whether a lap can be driven at all; where not, why and where.
bool LapPossible(const Course& C, WayRound& Route) {
    static thread_local Search search;
    SpreadFromTheLine(C, search);
    KeepStepsFromTheLine(search, Route);
    const Cell finish = FirstCell([&C](Cell c) { return C.FinishRoad(c); });
    if (finish.Column < 0) {
        SetGap(Route, WayRoundGap::FinishOffRoad, FirstCell([&C](Cell c) { return C.Finish(c); }));
        return false;
    }
    if (FirstCell([&C](Cell c) { return C.CheckpointRoad(c); }).Column < 0) {
        SetGap(Route, WayRoundGap::CheckpointOffRoad,
               FirstCell([&C](Cell c) { return (C.Of(c) & CheckpointBit) != 0; }));
        return false;
    }
    if (search.Tail == 0) {
        SetGap(Route, WayRoundGap::NoRoadPastLine, finish);
        return false;
    }
    if (search.Checkpoint && search.Back) {
        return true;
    }
    SetGap(Route,
           search.Checkpoint ? WayRoundGap::EndsShortOfFinish : WayRoundGap::EndsShortOfCheckpoint,
           search.Farthest);
    return false;
}

// The road a car may drive on to the line in the lap rule's state Layer. Once the checkpoint
// is behind, that is the road off the finish zone, which ends the lap. With the checkpoint
// ahead it is the road from the line up to the checkpoint (and the zone, crossed on the way
// out of it); past the checkpoint a car that has not passed it follows the way round as
// though it had, into another lap.
bool InLayer(const Course& C, const bool (&BeforeCheckpoint)[CourseSize][CourseSize], int32_t Layer,
             Cell At) {
    if (!C.Road(At)) {
        return false;
    }
    if (Layer == CheckpointBehind) {
        return !C.Finish(At);
    }
    return C.Finish(At) || C.CheckpointRoad(At) || BeforeCheckpoint[At.Row][At.Column];
}

// A drive from From to its neighbour To within a layer. Off the finish zone the road goes both
// ways; the zone is entered and left only forward, along the start heading. A diagonal step
// needs both cells beside it alike.
bool Moves(const Course& C, const bool (&BeforeCheckpoint)[CourseSize][CourseSize], int32_t Layer,
           Cell From, Cell To) {
    if (!InLayer(C, BeforeCheckpoint, Layer, From) || !InLayer(C, BeforeCheckpoint, Layer, To)) {
        return false;
    }
    const bool fromFinish = C.Finish(From);
    if (fromFinish != C.Finish(To)) {
        return To == From + C.Ahead;
    }
    if (From.Column == To.Column || From.Row == To.Row) {
        return true;
    }
    const Cell side1{To.Column, From.Row};
    const Cell side2{From.Column, To.Row};
    return C.Road(side1) && C.Road(side2) && C.Finish(side1) == fromFinish &&
           C.Finish(side2) == fromFinish;
}

// With the checkpoint ahead, its cells pass it: their distance is the one from there on.
bool Passes(const Course& C, int32_t Layer, Cell At) {
    return Layer == CheckpointAhead && C.CheckpointRoad(At) && !C.Finish(At);
}

int32_t IndexOf(Cell C) {
    return C.Row * CourseSize + C.Column;
}

Cell CellOf(int32_t Index) {
    return {Index % CourseSize, Index / CourseSize};
}

// A min-heap of cells by distance, with each cell's place in it so a distance can shrink.
struct CellHeap {
    int32_t Count;
    int32_t Items[CellCount];
    int32_t Place[CellCount]; // -1 when not in the heap
};

struct Distances {
    int32_t Of[CellCount];
};

void Swap(CellHeap& H, int32_t A, int32_t B) {
    std::swap(H.Items[A], H.Items[B]);
    H.Place[H.Items[A]] = A;
    H.Place[H.Items[B]] = B;
}

void SiftUp(CellHeap& H, const Distances& D, int32_t At) {
    while (At > 0 && D.Of[H.Items[(At - 1) / 2]] > D.Of[H.Items[At]]) {
        Swap(H, At, (At - 1) / 2);
        At = (At - 1) / 2;
    }
}

void SiftDown(CellHeap& H, const Distances& D, int32_t At) {
    for (;;) {
        int32_t least = At;
        for (const int32_t child : {2 * At + 1, 2 * At + 2}) {
            if (child < H.Count && D.Of[H.Items[child]] < D.Of[H.Items[least]]) {
                least = child;
            }
        }
        if (least == At) {
            return;
        }
        Swap(H, At, least);
        At = least;
    }
}

void Lower(CellHeap& H, Distances& D, int32_t Index, int32_t Distance) {
    D.Of[Index] = Distance;
    if (H.Place[Index] < 0) {
        H.Items[H.Count] = Index;
        H.Place[Index] = H.Count++;
    }
    SiftUp(H, D, H.Place[Index]);
}

int32_t Pop(CellHeap& H, const Distances& D) {
    const int32_t top = H.Items[0];
    Swap(H, 0, --H.Count);
    H.Place[top] = -1;
    SiftDown(H, D, 0);
    return top;
}

struct Scratch {
    CellHeap Heap;
    Distances Layers[2];
    bool BeforeCheckpoint[CourseSize][CourseSize]; // reached from the line short of it
    Cell Open[CellCount];
};

// The road off the finish zone reached from just past the line without the checkpoint.
void FindRoadBeforeCheckpoint(const Course& C, Scratch& S) {
    for (auto& row : S.BeforeCheckpoint) {
        std::fill(std::begin(row), std::end(row), false);
    }
    int32_t head = 0;
    int32_t tail = 0;
    const auto reach = [&C, &S, &tail](Cell At) {
        if (C.Road(At) && !C.Finish(At) && !C.CheckpointRoad(At) &&
            !S.BeforeCheckpoint[At.Row][At.Column]) {
            S.BeforeCheckpoint[At.Row][At.Column] = true;
            S.Open[tail++] = At;
        }
    };
    const Cell behind{-C.Ahead.Column, -C.Ahead.Row};
    for (int32_t index = 0; index < CellCount; ++index) {
        const Cell c = CellOf(index);
        if (C.FinishRoad(c + behind)) {
            reach(c);
        }
    }
    while (head < tail) {
        const Cell c = S.Open[head++];
        for (int32_t s = 0; s < StraightSteps; ++s) {
            reach(c + Steps[s]);
        }
    }
}

void StartLayer(Scratch& S, int32_t Layer) {
    S.Heap.Count = 0;
    std::fill(std::begin(S.Heap.Place), std::end(S.Heap.Place), -1);
    std::fill(std::begin(S.Layers[Layer].Of), std::end(S.Layers[Layer].Of), Unreached);
}

// Shortest distances to the seeds already in the heap, walking the moves backwards.
void Settle(const Course& C, Scratch& S, int32_t Layer) {
    Distances& d = S.Layers[Layer];
    while (S.Heap.Count > 0) {
        const int32_t index = Pop(S.Heap, d);
        const Cell to = CellOf(index);
        for (const Cell step : Steps) {
            const Cell from = to + step;
            if (!Moves(C, S.BeforeCheckpoint, Layer, from, to) || Passes(C, Layer, from)) {
                continue;
            }
            const int32_t distance = d.Of[index] + StepLength(step);
            if (distance < d.Of[IndexOf(from)]) {
                Lower(S.Heap, d, IndexOf(from), distance);
            }
        }
    }
}

// With the checkpoint behind: to the line, entered from just short of it.
void FindDistancesBehind(const Course& C, Scratch& S) {
    StartLayer(S, CheckpointBehind);
    for (int32_t index = 0; index < CellCount; ++index) {
        if (C.BeforeLine(CellOf(index))) {
            Lower(S.Heap, S.Layers[CheckpointBehind], index, StraightStep);
        }
    }
    Settle(C, S, CheckpointBehind);
}

// With the checkpoint ahead: to the checkpoint, and from there on as once it is behind.
void FindDistancesAhead(const Course& C, Scratch& S) {
    StartLayer(S, CheckpointAhead);
    for (int32_t index = 0; index < CellCount; ++index) {
        const int32_t behind = S.Layers[CheckpointBehind].Of[index];
        if (Passes(C, CheckpointAhead, CellOf(index)) && behind != Unreached) {
            Lower(S.Heap, S.Layers[CheckpointAhead], index, behind);
        }
    }
    Settle(C, S, CheckpointAhead);
}

// Where the checkpoint is ahead of a car but behind the road it stands on, the car follows the
// way round as though it had passed it.
int32_t WalkingLayer(const Course& C, const Scratch& S, int32_t Layer, Cell At) {
    if (Layer == CheckpointAhead &&
        (Passes(C, Layer, At) || !InLayer(C, S.BeforeCheckpoint, Layer, At))) {
        return CheckpointBehind;
    }
    return Layer;
}

struct Walker {
    Cell At;
    int32_t Layer;
    bool Done; // the last step went into the finish zone, or there was none
};

// One step along the way: to the neighbour the distance falls to (the first of equals); into
// the zone from just short of it once the checkpoint is behind.
void StepOn(const Course& C, const Scratch& S, Walker& W) {
    W.Layer = WalkingLayer(C, S, W.Layer, W.At);
    if (W.Layer == CheckpointBehind && C.BeforeLine(W.At)) {
        W.At = W.At + C.Ahead;
        W.Done = true;
        return;
    }
    const Distances& d = S.Layers[W.Layer];
    int32_t best = Unreached;
    Cell next = W.At;
    for (const Cell step : Steps) {
        const Cell to = W.At + step;
        if (!Moves(C, S.BeforeCheckpoint, W.Layer, W.At, to) || d.Of[IndexOf(to)] == Unreached) {
            continue;
        }
        const int32_t distance = d.Of[IndexOf(to)] + StepLength(step);
        if (distance < best) {
            best = distance;
            next = to;
        }
    }
    W.Done = next == W.At;
    W.At = next;
}

int32_t HeadingFrom(const Course& C, const Scratch& S, Cell From, int32_t Layer) {
    Walker w{From, Layer, false};
    for (int32_t n = 0; n < LookAheadSteps && !w.Done; ++n) {
        StepOn(C, S, w);
    }
    if (w.At == From) {
        return StartHeading;
    }
    return Bearing(w.At.Row - From.Row, w.At.Column - From.Column) % 360;
}

// The lap is as long as the way from the finish zone's farthest cell round to the line.
Cell MeasureLap(const Course& C, const Scratch& S, WayRound& Route) {
    Cell start{-1, -1};
    Route.LapLength = 0;
    for (int32_t index = 0; index < CellCount; ++index) {
        const int32_t distance = S.Layers[CheckpointAhead].Of[index];
        if (C.FinishRoad(CellOf(index)) && distance != Unreached && distance > Route.LapLength) {
            Route.LapLength = distance;
            start = CellOf(index);
        }
    }
    return start;
}

// A car past the checkpoint without having passed it has the rest of this lap and a whole one
// more to go.
int32_t DistanceAt(const Course& C, const Scratch& S, const WayRound& Route, int32_t Layer,
                   Cell At) {
    const int32_t walking = WalkingLayer(C, S, Layer, At);
    const int32_t distance = S.Layers[walking].Of[IndexOf(At)];
    if (distance == Unreached) {
        return NoWayOn;
    }
    const bool anotherLap =
        Layer == CheckpointAhead && walking == CheckpointBehind && !Passes(C, Layer, At);
    return anotherLap ? distance + Route.LapLength : distance;
}

void FillCells(const Course& C, const Scratch& S, WayRound& Route) {
    for (int32_t layer = 0; layer < 2; ++layer) {
        for (int32_t index = 0; index < CellCount; ++index) {
            const Cell c = CellOf(index);
            WayRoundCell& out = Route.Cells[layer][c.Row][c.Column];
            const int32_t distance = C.Road(c) ? DistanceAt(C, S, Route, layer, c) : NoWayOn;
            out = {distance,
                   static_cast<int16_t>(distance == NoWayOn ? 0 : HeadingFrom(C, S, c, layer))};
        }
    }
}

// The middle of the road across Heading at At: the shortest lap keeps to the inside of every
// bend, the map's chevrons are better in the middle.
Cell MiddleOfRoad(const Course& C, Cell At, int32_t Heading) {
    const int32_t across = (Heading + 90) % 360;
    const int32_t x = At.Column * CourseCellUnits + CourseCellUnits / 2;
    const int32_t z = At.Row * CourseCellUnits + CourseCellUnits / 2;
    const auto cellAt = [&](int32_t Offset) {
        const int32_t px = x + ScaledSin(Offset, across);
        const int32_t pz = z + ScaledCos(Offset, across);
        return px < 0 || pz < 0 ? Cell{-1, -1} : Cell{px / CourseCellUnits, pz / CourseCellUnits};
    };
    constexpr int32_t stride = CourseCellUnits / 2;
    constexpr int32_t reach = 15 * CourseCellUnits;
    int32_t left = 0;
    int32_t right = 0;
    while (left < reach && C.Road(cellAt(left + stride))) {
        left += stride;
    }
    while (right < reach && C.Road(cellAt(-(right + stride)))) {
        right += stride;
    }
    return cellAt((left - right) / 2);
}

// Chevrons every few steps of the shortest lap, in the middle of the road, off the finish zone
// where the line is drawn.
void MarkTheLap(const Course& C, const Scratch& S, Cell Start, WayRound& Route) {
    Walker w{Start, CheckpointAhead, false};
    for (int32_t n = 1; n <= 2 * CellCount && !w.Done; ++n) {
        StepOn(C, S, w);
        if (n % MarkSpacing != 0 || w.Done || Route.MarkCount == MaxWayRoundMarks) {
            continue;
        }
        const int32_t heading = Route.Cells[w.Layer][w.At.Row][w.At.Column].Heading;
        const Cell middle = MiddleOfRoad(C, w.At, heading);
        if (!C.Road(middle) || C.Finish(middle)) {
            continue;
        }
        const WayRoundCell& there = Route.Cells[w.Layer][middle.Row][middle.Column];
        if (there.ToGo == NoWayOn) {
            continue;
        }
        Route.Marks[Route.MarkCount++] = {static_cast<int16_t>(middle.Column),
                                          static_cast<int16_t>(middle.Row), there.Heading};
    }
}

void ClearCells(WayRound& Route) {
    for (auto& layer : Route.Cells) {
        for (auto& row : layer) {
            std::fill(std::begin(row), std::end(row), WayRoundCell{NoWayOn, 0});
        }
    }
}

} // namespace

void FindWayRound(const CourseGrid& Grid, WayRound& Route) {
    static thread_local Course course;
    static thread_local Scratch scratch;
    Route.Found = false;
    Route.Gap = WayRoundGap::None;
    Route.GapColumn = -1;
    Route.GapRow = -1;
    Route.LapLength = 0;
    Route.MarkCount = 0;
    ClearCells(Route);
    Classify(Grid, course);
    if (!LapPossible(course, Route)) {
        return;
    }
    FindRoadBeforeCheckpoint(course, scratch);
    FindDistancesBehind(course, scratch);
    FindDistancesAhead(course, scratch);
    const Cell start = MeasureLap(course, scratch, Route);
    Route.Found = true;
    FillCells(course, scratch, Route);
    MarkTheLap(course, scratch, start, Route);
}

int32_t SectorAt(const WayRound& Route, int32_t ToGo) {
    const int32_t along = Route.LapLength - ToGo;
    if (Route.LapLength <= 0 || along < 0) {
        return WayRoundSectors - 1;
    }
    return std::min(along * WayRoundSectors / Route.LapLength, WayRoundSectors - 1);
}

WayRoundPlace PlaceOnWayRound(const WayRound& Route, bool CheckpointPassed, int32_t X, int32_t Z) {
    if (X < 0 || Z < 0) {
        return {};
    }
    const Cell c{X / CourseCellUnits, Z / CourseCellUnits};
    if (!Inside(c)) {
        return {};
    }
    const WayRoundCell& cell =
        Route.Cells[CheckpointPassed ? CheckpointBehind : CheckpointAhead][c.Row][c.Column];
    if (cell.ToGo == NoWayOn) {
        return {};
    }
    const int32_t dx = X - (c.Column * CourseCellUnits + CourseCellUnits / 2);
    const int32_t dz = Z - (c.Row * CourseCellUnits + CourseCellUnits / 2);
    const int32_t along = ScaledSin(dx, cell.Heading) + ScaledCos(dz, cell.Heading);
    const int32_t toGo = std::max(cell.ToGo - along, 0);
    return {true, toGo, cell.Heading, SectorAt(Route, toGo)};
}
