// Wave-audio device: plays a memory playlist at 11025 unsigned 8-bit mono samples per second
// and posts MM_MCICUEPOINT to the callback window as playback passes each cue point.
#pragma once

#include "platform/pm.h"

#include <cstdint>

constexpr uint16_t MCI_OPEN = 1;
constexpr uint16_t MCI_CLOSE = 2;
constexpr uint16_t MCI_PLAY = 4;
constexpr uint16_t MCI_SEEK = 5;
constexpr uint16_t MCI_STOP = 6;
constexpr uint16_t MCI_PAUSE = 7;
constexpr uint16_t MCI_SET = 12;
constexpr uint16_t MCI_RESUME = 29;

constexpr uint32_t MCI_WAIT = 0x00000002;
constexpr uint32_t MCI_TO_START = 0x00000100;
constexpr uint32_t MCI_OPEN_PLAYLIST = 0x00000800;
constexpr uint32_t MCI_OPEN_TYPE_ID = 0x00001000;
constexpr uint32_t MCI_OPEN_SHAREABLE = 0x00002000;
constexpr uint32_t MCI_WAVE_SET_SAMPLESPERSEC = 0x01000000;
constexpr uint32_t MCI_WAVE_SET_BITSPERSAMPLE = 0x80000000;

constexpr uint16_t MCI_DEVTYPE_WAVEFORM_AUDIO = 7;

constexpr ULONG MM_MCICUEPOINT = 0x0503; // first parameter: device id; second: the cue's value

constexpr uint32_t MCIERR_SUCCESS = 0;
constexpr uint32_t MCIERR_INVALID_DEVICE_ID = 5001;
constexpr uint32_t MCIERR_UNRECOGNIZED_COMMAND = 5002;
constexpr uint32_t MCIERR_MISSING_PARAMETER = 5003;
constexpr uint32_t MCIERR_DEVICE_NOT_READY = 5004;  // no audio output on this machine
constexpr uint32_t MCIERR_DEVICE_LOCKED = 5005;     // the one device is already open
constexpr uint32_t MCIERR_OUTOFRANGE = 5006;        // a format other than 11025 Hz, 8 bits
constexpr uint32_t MCIERR_INSTANCE_INACTIVE = 5007; // pause or resume while stopped

// Memory playlist instructions. DATA plays Operand2 bytes from address Operand1; BRANCH goes
// on at instruction Operand2; CUEPOINT arms a cue with value Operand1 that fires Operand2
// MMTIME units (1/3000 s) into the sound that follows it. Any other operation, or data at
// address 0, ends the playlist. Operand1 is pointer-sized so that it can hold an address.
constexpr uint32_t DATA_OPERATION = 0;
constexpr uint32_t BRANCH_OPERATION = 1;
constexpr uint32_t CUEPOINT_OPERATION = 8;

struct PLAYLISTENTRY {
    uint32_t ulOperation;
    uintptr_t ulOperand1;
    uint32_t ulOperand2;
    uint32_t ulOperand3;
};

// The open's parameter block; commands after the open read only hwndCallback from it.
struct MCI_OPEN_PARMS {
    HWND hwndCallback;          // receives the cue points
    uint16_t usDeviceID;        // filled by the open
    uintptr_t pszDeviceType;    // with MCI_OPEN_TYPE_ID: MCI_DEVTYPE_WAVEFORM_AUDIO
    const void* pszElementName; // with MCI_OPEN_PLAYLIST: the first PLAYLISTENTRY
    const char* pszAlias;
};

struct MCI_WAVE_SET_PARMS {
    HWND hwndCallback;
    uint32_t ulAudio;
    uint32_t ulSamplesPerSec;
    uint16_t usBitsPerSample;
};

// Results: MCIERR_SUCCESS or an MCIERR_ value. The playlist is read while it plays, so its
// data must stay in place while the device is open; rewrite it under an MciDeviceLock. The open
// only makes sure the machine has audio; the machine's output is opened by MCI_PLAY (which
// answers MCIERR_DEVICE_NOT_READY when it cannot be) and closed by MCI_STOP and MCI_CLOSE, so
// that nothing runs for a device that does not play. A pause keeps it open.
uint32_t mciSendCommand(uint16_t DeviceId, uint16_t Message, uint32_t Flags, void* Parameters,
                        uint16_t UserParameter);

// Holds off the device's reading of the playlist and its data for the lifetime of the object.
// Cheap and short: the device output waits while it is held.
class MciDeviceLock {
  public:
    MciDeviceLock();
    ~MciDeviceLock();
    MciDeviceLock(const MciDeviceLock&) = delete;
    MciDeviceLock& operator=(const MciDeviceLock&) = delete;
};

// For tests and tools: with Pulled set before MCI_OPEN, the device has no audio output and
// plays only when mciPullOutput asks it for Count samples: the playlist's own bytes, as the
// audio callback reads them before its output stage takes their steady offset away.
void mciUsePulledOutput(bool Pulled);
void mciPullOutput(uint8_t* Output, int32_t Count);
