// The playlist interpreter: data, branch and cue-point instructions, played sample by sample.
#include "platform/media/playlist_player.h"

#include <algorithm>
#include <cstring>

namespace {

// A playlist that branches in a circle without data must not hang the audio thread.
constexpr int32_t MostInstructionsWithoutSound = 64;

constexpr uint64_t MmTimeUnitsPerSecond = 3000;

void ArmCue(PlaylistPlayer& Player, const PLAYLISTENTRY& Entry) {
    if (Player.CueCount == PlaylistCueSlots) {
        return;
    }
    const uint64_t delay = uint64_t{Entry.ulOperand2} * PlaylistSampleRate / MmTimeUnitsPerSecond;
    Player.Cues[Player.CueCount++] = PlaylistCue{Player.SamplesPlayed + delay, Entry.ulOperand1};
}

// Posts and disarms every cue that playback has reached, in the order they were armed.
void FireReachedCues(PlaylistPlayer& Player) {
    int32_t kept = 0;
    for (int32_t i = 0; i < Player.CueCount; ++i) {
        const PlaylistCue cue = Player.Cues[i];
        if (cue.At <= Player.SamplesPlayed) {
            WinPostMsg(Player.CueWindow, MM_MCICUEPOINT, Player.DeviceId, cue.Value);
        } else {
            Player.Cues[kept++] = cue;
        }
    }
    Player.CueCount = kept;
}

// Samples that may be played before the next armed cue falls due.
uint64_t SamplesToNextCue(const PlaylistPlayer& Player) {
    uint64_t nearest = UINT64_MAX;
    for (int32_t i = 0; i < Player.CueCount; ++i) {
        nearest = std::min(nearest, Player.Cues[i].At - Player.SamplesPlayed);
    }
    return nearest;
}

// Carries out instructions up to the next data with bytes left; false when the playlist ends.
bool SeekData(PlaylistPlayer& Player) {
    for (int32_t executed = 0; executed < MostInstructionsWithoutSound; ++executed) {
        const PLAYLISTENTRY& entry = Player.Playlist[Player.Instruction];
        switch (entry.ulOperation) {
        case DATA_OPERATION:
            if (entry.ulOperand1 == 0) {
                return false;
            }
            if (Player.DataOffset < entry.ulOperand2) {
                return true;
            }
            ++Player.Instruction;
            Player.DataOffset = 0;
            break;
        case BRANCH_OPERATION:
            Player.Instruction = entry.ulOperand2;
            Player.DataOffset = 0;
            break;
        case CUEPOINT_OPERATION:
            ArmCue(Player, entry);
            ++Player.Instruction;
            break;
        default:
            return false;
        }
    }
    return false;
}

} // namespace

void RewindPlaylist(PlaylistPlayer& Player) {
    Player.Instruction = 0;
    Player.DataOffset = 0;
    Player.SamplesPlayed = 0;
    Player.CueCount = 0;
}

int32_t PlayPlaylist(PlaylistPlayer& Player, uint8_t* Output, int32_t Count, uint8_t Silence) {
    int32_t written = 0;
    while (written < Count && Player.Running && Player.Playlist != nullptr) {
        if (!SeekData(Player)) {
            Player.Running = false;
            break;
        }
        const PLAYLISTENTRY& entry = Player.Playlist[Player.Instruction];
        const uint64_t chunk = std::min({uint64_t{entry.ulOperand2 - Player.DataOffset},
                                         uint64_t(Count - written), SamplesToNextCue(Player)});
        const auto* data = reinterpret_cast<const uint8_t*>(entry.ulOperand1);
        std::memcpy(Output + written, data + Player.DataOffset, chunk);
        written += static_cast<int32_t>(chunk);
        Player.DataOffset += static_cast<uint32_t>(chunk);
        Player.SamplesPlayed += chunk;
        FireReachedCues(Player);
    }
    if (written < Count) {
        std::memset(Output + written, Silence, static_cast<size_t>(Count - written));
    }
    return written;
}
