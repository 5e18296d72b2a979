// Feeds arbitrary bytes, as a file of the engine's file layer, to both audio readers and checks
// that whatever they accept is a playable description of samples they really hold.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

#include "FuzzBundle.h"
#include "NPAudioReaderOGG.h"
#include "NPAudioReaderWAV.h"
#include "r3aFile.h"
#include "r3aSound.h"

namespace {

void Check(NPAudioReader& reader, const uint8_t* bytes, size_t size) {
    r3aFile* file = r3aFileOpen("input.bin", "rb", nullptr);
    if (file == nullptr) {
        abort();
    }
    uint32_t offset, length, frequency, format, byteRate, channels, codec, bits;
    std::unique_ptr<char[]> data;
    if (!reader.Read(file, offset, length, frequency, format, byteRate, channels, codec, bits, data, true,
                     NPAudioReader::kMaxSampleBytes)) {
        if (data) {
            abort();
        }
        return;
    }
    const uint32_t frame = (format == R3A_SOUND_FORMAT_MONO8)      ? 1
                           : (format == R3A_SOUND_FORMAT_MONO16)   ? 2
                           : (format == R3A_SOUND_FORMAT_STEREO8)  ? 2
                           : (format == R3A_SOUND_FORMAT_STEREO16) ? 4
                                                                   : 0;
    if (frame == 0 || !data || length == 0 || length % frame != 0 ||
        length > NPAudioReader::kMaxSampleBytes || frequency == 0) {
        abort();
    }
    // The samples of a WAV file are the file's own bytes at the offset.
    if (codec == R3A_SOUND_CODEC_WAV &&
        (static_cast<uint64_t>(offset) + length > size || memcmp(data.get(), bytes + offset, length) != 0)) {
        abort();
    }
    volatile char touch = data[length - 1];
    (void)touch;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::WriteFile("input.bin", data, size);
    NPAudioReaderWAV wav;
    NPAudioReaderOGG ogg;
    Check(wav, data, size);
    Check(ogg, data, size);
    return 0;
}
