// The memory-playlist interpreter behind the wave-audio device: it keeps no clock and owns no
// output; the device's driver asks it for samples.
#pragma once

#include "platform/mci.h"

#include <cstdint>

struct PlaylistCue {
    uint64_t At; // in samples since the last rewind
    uintptr_t Value;
};

constexpr int32_t PlaylistCueSlots = 8;
constexpr uint32_t PlaylistSampleRate = 11025;

struct PlaylistPlayer {
    const PLAYLISTENTRY* Playlist = nullptr;
    HWND CueWindow = 0; // receives MM_MCICUEPOINT
    uint16_t DeviceId = 0;
    bool Running = false; // false while stopped or paused: the place is kept
    uint32_t Instruction = 0;
    uint32_t DataOffset = 0; // bytes of the current data instruction already played
    uint64_t SamplesPlayed = 0;
    PlaylistCue Cues[PlaylistCueSlots] = {};
    int32_t CueCount = 0;
};

// Back to the first instruction, with no cue armed.
void RewindPlaylist(PlaylistPlayer& Player);
// Writes the next Count samples into Output and posts a cue-point message for every armed cue
// that the samples reach. The playlist's samples come first; the rest, where nothing plays, is
// Silence. The number of the playlist's samples.
int32_t PlayPlaylist(PlaylistPlayer& Player, uint8_t* Output, int32_t Count, uint8_t Silence);
