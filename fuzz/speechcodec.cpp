// Fuzzes our speech decoder and the codec streams on untrusted bytes: the
// input decoded as stored speech blocks, then through a decoding stream in
// block-aligned chunks, and as 8000 Hz PCM through the resampler. The output
// sizes must stay within what the streams promised.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::int16_t> pcm(size / plat::CODEC_BLOCK_BYTES * plat::CODEC_BLOCK_SAMPLES);
    if (plat::codecDecodeSpeech(data, size, pcm.data(), pcm.size()) != pcm.size()) std::abort();

    plat::CodecStream* decode = nullptr;
    plat::CodecStream* resample = nullptr;
    if (plat::codecStreamOpen(&decode, plat::codecSpeechFormat(), plat::codecPcmFormat(8000)) != plat::CODEC_OK ||
        plat::codecStreamOpen(&resample, plat::codecPcmFormat(8000), plat::codecPcmFormat(22050)) != plat::CODEC_OK)
        std::abort();
    for (plat::CodecStream* stream : {decode, resample}) {
        const std::uint32_t chunk = stream == decode ? 4092 : 16000;
        std::uint32_t most = 0;
        if (plat::codecStreamSize(stream, chunk, &most) != plat::CODEC_OK) std::abort();
        std::vector<std::uint8_t> out(most);
        std::uint32_t flags = stream == decode ? plat::CODEC_CONVERT_BLOCKALIGN : plat::CODEC_CONVERT_START;
        for (std::size_t at = 0; at < size;) {
            plat::CodecHeader h;
            h.source = data + at;
            h.sourceLength = static_cast<std::uint32_t>(std::min<std::size_t>(chunk, size - at));
            h.destination = out.data();
            h.destinationLength = most;
            if (plat::codecStreamPrepareHeader(stream, &h) != plat::CODEC_OK) std::abort();
            if (plat::codecStreamConvert(stream, &h, flags) != plat::CODEC_OK) std::abort();
            if (h.destinationUsed > most || h.sourceUsed > h.sourceLength) std::abort();
            plat::codecStreamUnprepareHeader(stream, &h);
            flags = 0;
            if (h.sourceUsed == 0) break;
            at += h.sourceUsed;
        }
        if (plat::codecStreamClose(stream) != plat::CODEC_OK) std::abort();
    }
    return 0;
}
