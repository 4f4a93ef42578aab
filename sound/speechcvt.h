// The speech converter: decodes the samples of one radio message (our speech
// codec, 8000 Hz) into the locked speech buffer on a thread of its own, and at
// high quality resamples the result to 22050 Hz and low-passes it. It works
// through the platform's codec streams. The game thread submits a job only
// while the converter is idle and reads the write position once it is idle
// again. Callers: the speech player's start-up and quality switch, the sample
// player's smpConvertSample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct Sample;

constexpr std::uint32_t SPEECH_CAPACITY = 819200;  // bytes of the speech buffer
constexpr int SPEECH_FILTER_TAPS = 127;
constexpr int SPEECH_JOB_SAMPLES = 512;  // sample numbers one job takes

// Post-process steps.
constexpr int SPEECH_POST_COPY = 0;
constexpr int SPEECH_POST_LOWPASS = 2;

// Starts the converter: 1 when it runs, 0 when it cannot (speech stays off).
int InitDSPConverter(std::uint32_t capacity, int quality);
// 1, or 0 when the resampling stream cannot start (the quality is then kept).
int SetSpeechOutputFormat(std::uint32_t capacity, int quality);
void SetSpeechPostProcess(int step);
// Decodes the listed samples of the table (numbers outside it are skipped) to
// *writePosition and advances it by what it wrote; the position must have the
// capacity in bytes after it. A count of 0, or no write position, only marks
// the converter idle. The table, the samples and the position stay in use
// until the converter is idle again.
void SubmitSpeechConversion(Sample** samples, std::uint32_t tableSize, const std::int32_t* numbers, int count,
                            std::uint8_t** writePosition);
int IsSpeechConverterIdle();
// Waits until the converter is idle; false after the time-out (tests, shut-down).
bool waitSpeechConverterIdle(std::uint32_t milliseconds);
void FreeSpeechConverter();

// The rate of the speech sample's buffer: 22050 at high quality, else 8000.
std::uint32_t speechPlaybackRate();
// The current quality (0 low) and how often the resampling stream started.
int speechQuality();
int speechResamplerStarts();

// The low-pass filter on its own: designs the taps on first use and filters
// n 16-bit samples in place, the delay line carried from call to call.
void SpeechLowPassFilter(std::int16_t* samples, std::uint32_t n);
// The filter's taps (designed on first use) and a clear delay line (tests).
const float* speechFilterTaps();
void resetSpeechFilterState();
// A WAV image of 8000 Hz samples in our speech codec, as the speech sample
// set stores its recordings (the last block padded with silence).
std::string MakeSpeechWav(const std::int16_t* samples, std::size_t count);
// Closes the streams and forgets the settings once idle (tests).
void resetSpeechConverterForTests();
