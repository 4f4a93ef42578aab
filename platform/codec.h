// The audio codec manager: conversion streams between wave formats, in the
// manner of the codec manager the speech converter was written against
// (streams opened from one format to another, headers prepared over a source
// and a destination, conversions that report the bytes consumed and produced,
// failures as results). Two conversions exist:
//   our speech codec (4-bit ADPCM, 8000 Hz mono) -> 16-bit PCM, 8000 Hz;
//   16-bit PCM mono, 8000 Hz -> 16-bit PCM mono, 22050 Hz (linear interpolation).
// The encoder of our speech codec is here too, for the tools that make the
// speech banks. Any thread; one stream is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// Our speech codec: its tag has bit 0 clear and bit 1 set (the sample loader
// types such files as compressed speech). A block is a 4-byte header (the
// predictor as a little-endian signed 16-bit value, the step index 0-88, a
// zero byte) and 120 bytes of 4-bit codes, low nibble first: 240 samples.
constexpr std::uint16_t CODEC_SPEECH_TAG = 0x7152;
constexpr std::uint32_t CODEC_SPEECH_RATE = 8000;
constexpr std::uint32_t CODEC_BLOCK_SAMPLES = 240;
constexpr std::uint32_t CODEC_BLOCK_BYTES = 124;
constexpr std::uint32_t CODEC_SPEECH_BYTES_PER_SECOND = CODEC_SPEECH_RATE * CODEC_BLOCK_BYTES / CODEC_BLOCK_SAMPLES;
constexpr std::uint16_t CODEC_PCM_TAG = 1;

struct CodecFormat {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint32_t avgBytesPerSecond = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
};
// The stored-speech, 8000 Hz and 22050 Hz PCM formats.
CodecFormat codecSpeechFormat();
CodecFormat codecPcmFormat(std::uint32_t rate);

enum CodecResult : std::int32_t {
    CODEC_OK = 0,
    CODEC_ERR_INVALPARAM = 11,   // a null or inconsistent argument
    CODEC_ERR_NOTPOSSIBLE = 512, // no conversion between these formats
    CODEC_ERR_BUSY = 513,        // a header still prepared at close
    CODEC_ERR_UNPREPARED = 515,  // convert or unprepare of a header not prepared
};

// Conversion flags.
constexpr std::uint32_t CODEC_CONVERT_BLOCKALIGN = 0x4;  // whole source blocks only
constexpr std::uint32_t CODEC_CONVERT_START = 0x10;      // forget the state of earlier chunks

struct CodecStream;

// A conversion request: the caller fills source, sourceLength, destination
// and destinationLength; a conversion writes sourceUsed, destinationUsed and
// sets done.
struct CodecHeader {
    const std::uint8_t* source = nullptr;
    std::uint32_t sourceLength = 0;
    std::uint32_t sourceUsed = 0;
    std::uint8_t* destination = nullptr;
    std::uint32_t destinationLength = 0;
    std::uint32_t destinationUsed = 0;
    bool prepared = false;
    bool done = false;
};

// The largest format record size in bytes (the codec manager's metric).
std::uint32_t codecMaxFormatSize();
CodecResult codecStreamOpen(CodecStream** out, const CodecFormat& from, const CodecFormat& to);
// The largest destination size that sourceBytes of source can produce.
CodecResult codecStreamSize(CodecStream* stream, std::uint32_t sourceBytes, std::uint32_t* destinationBytes);
CodecResult codecStreamPrepareHeader(CodecStream* stream, CodecHeader* header);
CodecResult codecStreamConvert(CodecStream* stream, CodecHeader* header, std::uint32_t flags);
CodecResult codecStreamUnprepareHeader(CodecStream* stream, CodecHeader* header);
CodecResult codecStreamClose(CodecStream* stream);

// Decodes whole blocks of our speech codec (a partial last block is
// ignored): 240 samples a block.
std::size_t codecDecodeSpeech(const std::uint8_t* blocks, std::size_t bytes, std::int16_t* out, std::size_t capacity);
// Encodes 8000 Hz samples, the last block padded with silence.
std::vector<std::uint8_t> codecEncodeSpeech(const std::int16_t* samples, std::size_t count);

// Test seam: the next `count` stream opens answer `result` (0: normal).
void codecFakeOpenResult(CodecResult result, int count);

}  // namespace plat
