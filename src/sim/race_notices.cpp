// Hands the race's messages to whoever shows them.
#include "sim/race_notices.h"

void (*RaceNoticeSink)(const char*) = nullptr;

void ShowRaceNotice(const char* Text) {
    if (RaceNoticeSink != nullptr) {
        RaceNoticeSink(Text);
    }
}
