// Media-file reader: the format values and the raw data bytes of RIFF/WAVE files.
#pragma once

#include <cstddef>
#include <cstdint>

using HMMIO = uintptr_t; // 0 is never a valid handle

constexpr uint32_t MMIO_READ = 0x00000004;
constexpr uint32_t MMIO_DENYNONE = 0x00000200;
constexpr int32_t MMIO_ERROR = -1;

constexpr uint32_t MMIO_SUCCESS = 0;
constexpr uint32_t MMIOERR_INVALID_HANDLE = 1;
constexpr uint32_t MMIOERR_INVALID_BUFFER = 2;
constexpr uint32_t MMIOERR_NOT_WAVE = 3; // no readable "fmt " and "data" chunk

// What a wave file says about its sound. Callers rely on the 40-byte size and on the offsets of
// ulSamplesPerSec (16) and ulAudioLengthInBytes (32).
struct MMAUDIOHEADER {
    uint32_t ulHeaderLength; // 40
    uint32_t ulFormatTag;
    uint32_t ulChannels;
    uint32_t ulBitsPerSample;
    uint32_t ulSamplesPerSec;
    uint32_t ulAvgBytesPerSec;
    uint32_t ulBlockAlign;
    uint32_t ulReserved;
    uint32_t ulAudioLengthInBytes; // the data chunk, cut to what the file holds
    uint32_t ulAudioLengthInMS;
};
static_assert(sizeof(MMAUDIOHEADER) == 40);
static_assert(offsetof(MMAUDIOHEADER, ulSamplesPerSec) == 16);
static_assert(offsetof(MMAUDIOHEADER, ulAudioLengthInBytes) == 32);

// Opens a file for reading (Info is not used); 0 when the file cannot be opened or is not a
// regular file (a FIFO or a device is never waited on): silently when it does not exist, else
// with one stderr line giving the reason. Any regular file opens; whether it is a wave the
// header call tells.
HMMIO mmioOpen(const char* FileName, void* Info, uint32_t Flags);
// Fills Header (HeaderBytes at least 40) and *BytesRead; MMIO_SUCCESS or an MMIOERR_ value.
uint32_t mmioGetHeader(HMMIO File, void* Header, int32_t HeaderBytes, int32_t* BytesRead,
                       uint32_t Reserved, uint32_t Flags);
// Reads up to Count further data bytes: the number read (0 at the end), or MMIO_ERROR.
int32_t mmioRead(HMMIO File, void* Buffer, int32_t Count);
uint16_t mmioClose(HMMIO File, uint16_t Flags);
