// soundgen: synthesises the demo sounds described in a CSV file and writes them as WAV (PCM) or
// Ogg Vorbis files, chosen by each name's suffix.
//
//   soundgen DESCRIPTION.csv OUTDIR
//
// One sound per line after the header:
//   name,waveform,notes,duration_ms,rate,channels,bits,volume
// name       output path below OUTDIR ("sfx/click.wav"); folders are created
// waveform   sine, square, triangle, saw or noise
// notes      frequencies in Hz separated by spaces, played in turn for equal lengths
// duration_ms, rate (frames per second), channels (1 to 8), bits (8 or 16, WAV only),
// volume     peak level in percent
// Lines starting with '#' and empty lines are skipped.
//
// The output is deterministic: no clock and no random source, a fixed Ogg serial number and no
// comment tags besides the sound's name.

#include "../common/ContentTool.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using content::Fail;

namespace {

// Turns each CSV row into a Sound, renders it to interleaved float samples and encodes those into
// a complete file image in memory, which main then writes out. ReadDescription checks the numeric
// ranges that Synthesise and the encoders rely on, so they do not check them again. Wave is a
// stateless oscillator: Synthesise keeps the phase and the noise state for each channel and passes
// them in. Both encoders take the same float samples, so the choice of format affects nothing
// before the encoding step.
constexpr double kPi = 3.14159265358979323846;
constexpr int kOggSerial = 0x48564C4E;
// Quality on libvorbis's variable bitrate scale, which runs from -0.1 to 1.0.
constexpr float kOggQuality = 0.2f;

// One row of the description. bits is checked for every row although only EncodeWav uses it, so an
// Ogg row must also hold 8 or 16 there.
struct Sound {
    std::string name;
    std::string waveform;
    std::vector<double> notes;
    int durationMs = 0;
    int rate = 0;
    int channels = 0;
    int bits = 16;
    int volume = 50;
};

// Accepts whole decimal numbers from 0 to 10000000. Text left over after the digits, as in
// "44100Hz", stops end before the terminator and is rejected. An overflowing number is clamped by
// strtol to the limit of long and so fails the range test too.
int ToInt(const std::string& text, const std::string& what) {
    char* end = nullptr;
    long value = strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0 || value > 10000000) {
        Fail("bad " + what + ": '" + text + "'");
    }
    return static_cast<int>(value);
}

std::vector<Sound> ReadDescription(const std::string& path) {
    std::vector<Sound> sounds;
    for (const content::CsvRow& row : content::ReadCsvRows(path)) {
        const std::string& line = row.line;
        const std::vector<std::string>& f = row.fields;
        if (f.size() != 8) {
            Fail("expected 8 fields: " + line);
        }
        Sound s;
        s.name = f[0];
        s.waveform = f[1];
        std::stringstream notes(f[2]);
        double hz = 0;
        while (notes >> hz) {
            s.notes.push_back(hz);
        }
        s.durationMs = ToInt(f[3], "duration");
        s.rate = ToInt(f[4], "rate");
        s.channels = ToInt(f[5], "channels");
        s.bits = ToInt(f[6], "bits");
        s.volume = ToInt(f[7], "volume");
        // Keeps the output below OUTDIR. The test for ".." is a plain substring search, so a name
        // like "a..b.wav" is refused as well.
        if (s.name.empty() || s.name[0] == '/' || s.name.find("..") != std::string::npos) {
            Fail("bad name: " + s.name);
        }
        // Later code depends on these limits: Synthesise divides by the note count and the rate,
        // and a volume of at most 100 keeps samples within [-1, 1]. Negative values were already
        // refused by ToInt.
        if (s.notes.empty() || s.rate < 8000 || s.channels < 1 || s.channels > 8 || s.durationMs < 1 ||
            (s.bits != 8 && s.bits != 16) || s.volume > 100) {
            Fail("bad sound: " + line);
        }
        sounds.push_back(s);
    }
    return sounds;
}

// phase counts cycles, not radians, and only its fraction t matters. noise is the caller's
// generator state and advances only for the noise waveform, which ignores phase. Nothing is
// returned after the final Fail, so this relies on Fail not coming back.
double Wave(const std::string& waveform, double phase, uint32_t& noise) {
    const double t = phase - std::floor(phase);
    if (waveform == "sine") {
        return std::sin(2.0 * kPi * t);
    }
    if (waveform == "square") {
        return t < 0.5 ? 0.6 : -0.6;
    }
    if (waveform == "triangle") {
        // Rises from -1 at t = 0 to 1 at t = 0.5, then falls back: t = 0.75 gives 3 - 3 = 0.
        return t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
    }
    if (waveform == "saw") {
        return 2.0 * t - 1.0;
    }
    if (waveform == "noise") {
        noise = noise * 1664525u + 1013904223u;
        // The upper 24 bits, 0 to 16777215, divided by 8388608 give 0 to just under 2, so the
        // result lies in [-1, 1).
        return static_cast<double>(noise >> 8) / static_cast<double>(1u << 23) - 1.0;
    }
    Fail("unknown waveform " + waveform);
}

// Interleaved samples in [-1, 1]. Each note fades in and out over 5 ms so that notes join without
// clicks; channel c is detuned a little so that stereo sounds wide.
std::vector<float> Synthesise(const Sound& s) {
    // Multiplied in 64 bits because rate times duration can exceed an int. 44100 Hz for 250 ms
    // gives 11025 frames.
    const int64_t frames = static_cast<int64_t>(s.rate) * s.durationMs / 1000;
    // At least 1, since i is divided by it below and there may be more notes than frames.
    const int64_t noteFrames = std::max<int64_t>(1, frames / static_cast<int64_t>(s.notes.size()));
    const int64_t fade = std::max<int64_t>(1, s.rate / 200);
    std::vector<float> out(static_cast<size_t>(frames * s.channels));
    for (int c = 0; c < s.channels; ++c) {
        // A different seed per channel gives each its own noise, and the same one on every run.
        uint32_t noise = 0x1234567u + static_cast<uint32_t>(c);
        double phase = 0;
        for (int64_t i = 0; i < frames; ++i) {
            // The division may leave spare frames, which go to the last note. With 11025 frames
            // and two notes, noteFrames is 5512; frame 11024 would select note 2 and is held at 1,
            // whose length becomes 5513.
            const size_t note = std::min(static_cast<size_t>(i / noteFrames), s.notes.size() - 1);
            const int64_t at = i - static_cast<int64_t>(note) * noteFrames;
            const int64_t length =
                note + 1 == s.notes.size() ? frames - static_cast<int64_t>(note) * noteFrames : noteFrames;
            double level = 1.0;
            if (at < fade) {
                level = static_cast<double>(at) / fade;
            } else if (length - at < fade) {
                level = static_cast<double>(length - at) / fade;
            }
            const double hz = s.notes[note] * (1.0 + 0.004 * c);
            out[static_cast<size_t>(i * s.channels + c)] =
                static_cast<float>(Wave(s.waveform, phase, noise) * level * s.volume / 100.0);
            // Phase carries over from note to note instead of restarting, so the wave has no jump
            // where the pitch changes.
            phase += hz / s.rate;
        }
    }
    return out;
}

void PutLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

std::string EncodeWav(const Sound& s, const std::vector<float>& samples) {
    std::string pcm;
    for (float v : samples) {
        if (s.bits == 16) {
            // Scaling by 32767 rather than 32768 keeps a sample of 1.0 inside int16_t.
            PutLE(pcm, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0))), 2);
        } else {
            // 8-bit WAV samples are unsigned with silence at 128, so -1, 0 and 1 become 1, 128 and
            // 255.
            pcm.push_back(static_cast<char>(static_cast<uint8_t>(std::lround(v * 127.0) + 128)));
        }
    }
    const uint32_t blockAlign = static_cast<uint32_t>(s.channels * s.bits / 8);
    std::string out = "RIFF";
    // Counts everything after this field: "WAVE", the fmt header and its 16 bytes, the data
    // header, the samples and the pad byte. The data chunk's own size below leaves the pad out.
    PutLE(out, static_cast<uint32_t>(4 + 8 + 16 + 8 + pcm.size() + (pcm.size() & 1)), 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);
    PutLE(out, 1, 2); // integer PCM
    PutLE(out, static_cast<uint32_t>(s.channels), 2);
    PutLE(out, static_cast<uint32_t>(s.rate), 4);
    PutLE(out, static_cast<uint32_t>(s.rate) * blockAlign, 4);
    PutLE(out, blockAlign, 2);
    PutLE(out, static_cast<uint32_t>(s.bits), 2);
    out += "data";
    PutLE(out, static_cast<uint32_t>(pcm.size()), 4);
    out += pcm;
    // RIFF chunks are aligned to two bytes; only 8-bit sound with an odd number of samples needs
    // the pad.
    if (pcm.size() & 1) {
        out.push_back('\0');
    }
    return out;
}

// Copies the page at once, because its pointers refer to memory of the stream that later calls
// reuse.
void AppendPage(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

std::string EncodeOgg(const Sound& s, const std::vector<float>& samples) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, s.channels, s.rate, kOggQuality) != 0) {
        Fail("the encoder does not take " + s.name);
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", s.name.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, kOggSerial);

    std::string out;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // Flushing ends the header pages here, as Vorbis requires the first audio packet to start on a
    // fresh page.
    while (ogg_stream_flush(&os, &page) != 0) {
        AppendPage(out, page);
    }

    const int64_t frames = static_cast<int64_t>(samples.size()) / s.channels;
    const int64_t chunk = 1024;
    // The <= gives one extra pass with n = 0 to signal the end. 2500 frames are sent as 1024,
    // 1024, 452 and 0; the last pass adds 1 to done and so leaves the loop.
    for (int64_t done = 0; done <= frames;) {
        const int64_t n = std::min(chunk, frames - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (int64_t i = 0; i < n; ++i) {
                for (int c = 0; c < s.channels; ++c) {
                    // The encoder wants one array per channel, so the interleaved samples are
                    // split here.
                    buffer[c][i] = samples[static_cast<size_t>((done + i) * s.channels + c)];
                }
            }
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(n)); // 0 marks the end of the stream
        done += n > 0 ? n : 1;
        // One write may complete several blocks or none, so all finished blocks are drained before
        // more samples go in.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    AppendPage(out, page);
                }
            }
        }
    }
    while (ogg_stream_flush(&os, &page) != 0) {
        AppendPage(out, page);
    }
    // The block refers to the dsp state and that to vi, so they are cleared in this order, with vi
    // last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    // The length test must come first, as the unsigned subtraction would wrap for a text shorter
    // than the suffix.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

int main(int argc, char** argv) {
    content::ToolName() = "soundgen";
    if (argc != 3) {
        fprintf(stderr, "usage: soundgen DESCRIPTION.csv OUTDIR\n");
        return 2;
    }
    const std::string outDir = argv[2];
    // The whole description is read and range-checked before anything is written. The waveform and
    // the suffix are checked only when a sound's turn comes, so files of earlier rows may already
    // exist when one of those fails.
    for (const Sound& s : ReadDescription(argv[1])) {
        const std::vector<float> samples = Synthesise(s);
        std::string bytes;
        if (EndsWith(s.name, ".wav")) {
            bytes = EncodeWav(s, samples);
        } else if (EndsWith(s.name, ".ogg")) {
            bytes = EncodeOgg(s, samples);
        } else {
            Fail("unknown suffix: " + s.name);
        }
        const std::string path = outDir + "/" + s.name;
        content::WriteOutputFile(path, bytes);
    }
    return 0;
}
