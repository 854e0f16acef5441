// The loaded wave samples and the slots of the game's two sounds.
#include "sound/wave_samples.h"

WaveSample WaveSamples[WaveSampleSlots];
int32_t LoadedSampleCount = 0;
int32_t CarSample = -1;
int32_t ImpactSample = -1;
