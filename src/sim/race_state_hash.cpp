// The state hash that the demos check every few seconds and the tools print.
#include "sim/race_state_hash.h"

#include "sim/back_to_road.h"
#include "sim/cars.h"
#include "sim/computer_cars.h"
#include "sim/laps.h"
#include "sim/step_inputs.h"
#include "world/fnv1a.h"

namespace {

// FNV-1a depends on the order of its input, so moving, adding or dropping a value here changes the
// hash, and the checks in a demo recorded before no longer match.
void AddCar(Fnv1a& Hash, const CarState& C) {
    Hash.Add({C.X, C.Z, C.Heading, C.Speed, C.LastDistance, C.Colour});
}

void AddPlayer(Fnv1a& Hash, const PlayerCarState& P) {
    Hash.Add({P.Steer, P.YawRate, P.Speed, P.CarryX, P.CarryZ, P.StepX, P.StepZ, P.Skidding,
              P.WasSkidding, P.GripReserve, P.TravelDir, P.Throttle, P.Heading, P.X, P.Y, P.Z});
}

} // namespace

uint64_t RaceStateHash() {
    Fnv1a hash;
    hash.Add(CarTable.Count);
    // Takes the whole array, not just the slots Count covers: slot 0, the player's mirror, and
    // whatever an unused slot still holds change the result too.
    for (const CarState& c : CarTable.Cars) {
        AddCar(hash, c);
    }
    AddPlayer(hash, PlayerCar);
    hash.Add({CameraX, CameraY, CameraZ, CameraHeading});
    // StepTickCount goes in rather than TickCount, which the timer can move on during a step.
    hash.Add({LapCount, LapTime, BestLapTime, LapStart, CheckpointPassed, StepTickCount});
    hash.Add({LastRoadCell.Column, LastRoadCell.Row, LastRoadCell.Heading, OffRoadTicks});
    hash.Add(RandomSeed);
    return hash.Value;
}
