// Storage for the car table, the player's car and the camera.
#include "sim/cars.h"

CarTableType CarTable{};
PlayerCarState PlayerCar{};
int32_t CameraX = 0;
int32_t CameraY = 0;
int32_t CameraZ = 0;
int32_t CameraHeading = 0;
