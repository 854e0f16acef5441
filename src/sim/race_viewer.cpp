// The viewer's camera and hearing, moved on after each step.
#include "sim/race_viewer.h"

#include <cstdlib>

namespace {

constexpr int32_t MaxClosing = 50;

int32_t DistanceTo(const CarState& Car, int32_t X, int32_t Z) {
    return std::abs(Car.X - X) + std::abs(Car.Z - Z);
}

void FollowCamera(RaceViewer& Viewer, const RaceState& State) {
    if (State.Watch) {
        Viewer.CameraX = State.CameraX;
        Viewer.CameraY = State.CameraY;
        Viewer.CameraZ = State.CameraZ;
        Viewer.CameraHeading = State.CameraHeading;
        return;
    }
    // The mirror, written before the collision's push: the camera sees the push a step later.
    const CarState& mirror = State.CarTable.Cars[Viewer.Slot];
    Viewer.CameraX = mirror.X;
    Viewer.CameraY = State.Drivers[Viewer.Slot].PlayerCar.Y;
    Viewer.CameraZ = mirror.Z;
    Viewer.CameraHeading = mirror.Heading;
}

void Hear(RaceViewer& Viewer, const CarState& Car, int32_t Slot, int32_t X, int32_t Z) {
    const int32_t distance = DistanceTo(Car, X, Z);
    const int32_t closing =
        ClipToRange((Viewer.LastDistance[Slot] - distance) / 10, -MaxClosing, MaxClosing);
    Viewer.Heard[Slot] = {distance, closing};
    Viewer.LastDistance[Slot] = distance;
}

} // namespace

bool HearsCar(const RaceViewer& Viewer, const RaceState& State, int32_t Slot) {
    if (Slot > State.CarTable.Count || CarGone(State.CarTable, Slot)) {
        return false;
    }
    return State.Watch ? Slot >= 1 : Slot != Viewer.Slot;
}

void StartViewing(RaceViewer& Viewer, const RaceState& State, int32_t Slot) {
    Viewer = {};
    Viewer.Slot = State.Watch ? 0 : Slot;
    if (State.Watch) {
        return;
    }
    const PlayerCarState& car = State.Drivers[Viewer.Slot].PlayerCar;
    for (int32_t slot = 0; slot <= State.CarTable.Count; ++slot) {
        // The driven cars are not on the table until the first step mirrors them.
        if (HearsCar(Viewer, State, slot) && slot >= State.DriverCount) {
            Viewer.LastDistance[slot] = DistanceTo(State.CarTable.Cars[slot], car.X, car.Z);
        }
    }
}

void FollowStep(RaceViewer& Viewer, const RaceState& State, const RaceEvents& Events) {
    // A restarted race is heard and seen afresh from the grid, as a new one is.
    if (Events.Restarted) {
        StartViewing(Viewer, State, Viewer.Slot);
        const PlayerCarState& car = State.Drivers[Viewer.Slot].PlayerCar;
        Viewer.CameraX = car.X;
        Viewer.CameraY = car.Y;
        Viewer.CameraZ = car.Z;
        Viewer.CameraHeading = car.Heading;
        return;
    }
    // In watch mode the engines are heard from where the camera stood before its flight.
    int32_t x = Viewer.ListenX;
    int32_t z = Viewer.ListenZ;
    if (!State.Watch) {
        x = Events.Drivers[Viewer.Slot].HeardFromX;
        z = Events.Drivers[Viewer.Slot].HeardFromZ;
    }
    for (int32_t slot = 0; slot <= State.CarTable.Count; ++slot) {
        if (HearsCar(Viewer, State, slot)) {
            Hear(Viewer, State.CarTable.Cars[slot], slot, x, z);
        }
    }
    FollowCamera(Viewer, State);
    if (State.Watch) {
        Viewer.ListenX = State.CameraX;
        Viewer.ListenZ = State.CameraZ;
    }
}
