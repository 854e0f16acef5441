// The state hashes that the demos check every few seconds and the tools print.
#include "sim/race_state_hash.h"

#include "sim/race_state.h"
#include "sim/race_viewer.h"
#include "world/fnv1a.h"

namespace {

void AddPlayer(Fnv1a& Hash, const PlayerCarState& P) {
    Hash.Add({P.Steer, P.YawRate, P.Speed, P.CarryX, P.CarryZ, P.StepX, P.StepZ, P.Skidding,
              P.WasSkidding, P.GripReserve, P.TravelDir, P.Throttle, P.Heading, P.X, P.Y, P.Z});
}

void AddLaps(Fnv1a& Hash, const DriverState& D) {
    Hash.Add({D.LapCount, D.LapTime, D.BestLapTime, D.LapStart, D.CheckpointPassed});
}

void AddRoad(Fnv1a& Hash, const DriverState& D) {
    Hash.Add({D.LastRoadCell.Column, D.LastRoadCell.Row, D.LastRoadCell.Heading, D.OffRoadTicks});
}

void AddDriver(Fnv1a& Hash, const DriverState& D, uint32_t Rules) {
    AddPlayer(Hash, D.PlayerCar);
    AddLaps(Hash, D);
    AddRoad(Hash, D);
    Hash.Add({D.CurrentLap.Ticks, D.CurrentLapTooLong});
    if (Rules >= 2) {
        Hash.Add({D.WrongWayTicks, D.WrongWayTold});
    }
}

// What the rules since 2 keep beyond the first rules; a race by the first rules hashes as it
// always did.
void AddProgress(Fnv1a& Hash, const RaceState& State) {
    if (State.Rules < 2) {
        return;
    }
    Hash.Add({static_cast<int32_t>(State.Rules), State.Laps, State.OverTick});
    for (const CarProgress& p : State.Progress) {
        Hash.Add({p.CheckpointPassed, p.NextSector, p.ToGo, p.CleanLaps, p.LapStart, p.BestCleanLap,
                  p.FinishTick, p.Place, p.Since});
    }
}

// Watch mode drives no car; the old checksum saw the listening position in the player's car.
PlayerCarState LegacyPlayer(const RaceState& State, const RaceViewer& Viewer) {
    if (!State.Watch) {
        return State.Drivers[0].PlayerCar;
    }
    PlayerCarState listener{};
    listener.X = Viewer.ListenX;
    listener.Z = Viewer.ListenZ;
    return listener;
}

} // namespace

uint64_t RaceStateHash(const RaceState& State) {
    Fnv1a hash;
    hash.Add({State.Watch, State.DriverCount});
    for (int32_t d = 0; d < State.DriverCount; ++d) {
        AddDriver(hash, State.Drivers[d], State.Rules);
    }
    hash.Add(State.CarTable.Count);
    for (const CarState& c : State.CarTable.Cars) {
        hash.Add({c.X, c.Z, c.Heading, c.Speed, c.Colour});
    }
    // A race nobody left hashes as it always has, so the demos made before still play in step.
    if (State.CarTable.Gone != 0) {
        hash.Add(State.CarTable.Gone);
    }
    if (State.Watch) {
        hash.Add({State.CameraX, State.CameraY, State.CameraZ, State.CameraHeading});
    }
    hash.Add({State.RandomSeed, State.StepTickCount});
    AddProgress(hash, State);
    return hash.Value;
}

uint64_t LegacyRaceStateHash(const RaceState& State, const RaceViewer& Viewer) {
    Fnv1a hash;
    hash.Add(State.CarTable.Count);
    for (int32_t slot = 0; slot <= MaxComputerCars; ++slot) {
        const CarState& c = State.CarTable.Cars[slot];
        hash.Add({c.X, c.Z, c.Heading, c.Speed, Viewer.LastDistance[slot], c.Colour});
    }
    AddPlayer(hash, LegacyPlayer(State, Viewer));
    if (State.Watch) {
        hash.Add({State.CameraX, State.CameraY, State.CameraZ, State.CameraHeading});
    } else {
        hash.Add({Viewer.CameraX, Viewer.CameraY, Viewer.CameraZ, Viewer.CameraHeading});
    }
    const DriverState& player = State.Drivers[0];
    hash.Add({player.LapCount, player.LapTime, player.BestLapTime, player.LapStart,
              player.CheckpointPassed, State.StepTickCount});
    AddRoad(hash, player);
    hash.Add(State.RandomSeed);
    return hash.Value;
}
