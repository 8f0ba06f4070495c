/*
 * Synthesises the game's sounds and writes them as WAV files. writeSounds walks the table from
 * soundTable, runs each recipe to get a buffer of samples, encodes it and hands it to the output
 * tree. A recipe starts from an empty or silent buffer and layers notes, noise and sweeps on it;
 * these add to what is there and lengthen the buffer when needed, so their order does not matter.
 * finish has to come last, because it scales the sum to its peak and fades the ends.
 */
#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Canvas.h"
#include "WavWriter.h"

namespace assetgen {
namespace {

using Buffer = std::vector<double>;
constexpr double kSr = kSampleRate;

Buffer silence(double seconds) {
    return Buffer(size_t(seconds * kSr), 0.0);
}

// Adds fn(t) × amp to buf from `start` for `dur` seconds, with an attack and an exponential decay.
void addVoice(Buffer& buf, double start, double dur, double amp, double attack, double decay,
              const std::function<double(double)>& fn) {
    size_t s0 = size_t(start * kSr), n = size_t(dur * kSr);
    // The buffer grows but is never cut, so a voice may start in an empty buffer or past the end
    // of the sounds already there.
    if (buf.size() < s0 + n) buf.resize(s0 + n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        double t = i / kSr;
        // While t is below attack the exponent is 0 and the level climbs in a straight line; after
        // that it falls with time constant decay. With attack 0.002 and decay 0.09 the level is
        // down to about 0.37 at t = 0.092. An attack of 0 skips the division.
        double env = (t < attack ? t / attack : 1.0) * std::exp(-(t - std::min(t, attack)) / decay);
        double tail = std::min(1.0, (dur - t) / 0.01);  // never end on a step
        // fn gets the time since this voice began, not the position in the buffer, so a note
        // sounds the same wherever it is placed.
        buf[s0 + i] += amp * env * tail * fn(t);
    }
}

double sine(double f, double t) {
    return std::sin(2 * kPi * f * t);
}

// A plucked, bell-like note: the fundamental with a bright partial that dies first.
void pluck(Buffer& b, double start, double f, double amp, double dur = 0.25, double decay = 0.09) {
    // The octave partial fades with its own time constant of 0.03 s on top of the envelope. The
    // second voice lies just off the fourth harmonic, lasts half as long and decays about three
    // times as fast, which gives the strike its short ring.
    addVoice(b, start, dur, amp, 0.002, decay,
             [f](double t) { return sine(f, t) + 0.25 * sine(2 * f, t) * std::exp(-t / 0.03); });
    addVoice(b, start, dur * 0.5, amp * 0.35, 0.001, decay * 0.35,
             [f](double t) { return sine(4.01 * f, t); });
}

// A square-ish "brass" note built from odd harmonics, gently vibrato'd.
void brass(Buffer& b, double start, double f, double dur, double amp) {
    // The vibrato factor swings 5.5 times a second by up to 0.4 percent and takes a quarter of a
    // second to reach that depth, so short notes stay nearly steady.
    addVoice(b, start, dur, amp, 0.02, dur * 0.9, [f](double t) {
        double v = 1 + 0.004 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t * 4);
        return sine(f * v, t) + 0.33 * sine(3 * f * v, t) + 0.15 * sine(5 * f * v, t);
    });
}

// Noise through a one-pole low-pass whose cutoff moves from f0 to f1 over the sound.
void noise(Buffer& b, double start, double dur, double amp, double decay, double f0, double f1,
           unsigned seed) {
    Random rnd(seed);
    size_t s0 = size_t(start * kSr), n = size_t(dur * kSr);
    if (b.size() < s0 + n) b.resize(s0 + n, 0.0);
    double y = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = i / kSr;
        double fc = f0 + (f1 - f0) * (t / dur);
        // The filter coefficient is worked out for every sample because the cutoff keeps moving.
        // At 44.1 kHz a cutoff of 400 Hz gives about 0.055, so y follows the noise slowly and
        // sounds dull; higher cutoffs bring it nearer 1 and let more hiss through.
        double a = 1 - std::exp(-2 * kPi * fc / kSr);
        y += a * (rnd.range(-1, 1) - y);
        double tail = std::min(1.0, (dur - t) / 0.01);
        b[s0 + i] += amp * std::exp(-t / decay) * tail * y * 2.5;
    }
}

// A pitch sweep with an exponential glide.
void sweep(Buffer& b, double start, double dur, double f0, double f1, double amp, double decay,
           bool square = false) {
    double phase = 0;
    size_t s0 = size_t(start * kSr), n = size_t(dur * kSr);
    if (b.size() < s0 + n) b.resize(s0 + n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        double t = i / kSr;
        // The pitch moves by equal ratios in equal times, as the ear hears it: from 880 to 1760 Hz
        // it passes about 1245 halfway. Both frequencies must be above 0.
        double f = f0 * std::pow(f1 / f0, t / dur);
        // The phase is summed step by step. Taking the sine of the current frequency times t would
        // bend the pitch away from f while f is changing.
        phase += 2 * kPi * f / kSr;
        // Multiplying by 3 and passing through tanh flattens the sine's peaks, which gives a
        // rougher, nearly square tone.
        double v = square ? std::tanh(3 * std::sin(phase)) : std::sin(phase);
        double env = std::min(1.0, t / 0.004) * std::exp(-t / decay) * std::min(1.0, (dur - t) / 0.01);
        b[s0 + i] += amp * env * v;
    }
}

// Note 69 is 440 Hz and twelve notes up doubles it, so 81 gives 880.
double midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Scales to the given peak (never full scale) and adds short fades so nothing clicks.
Buffer finish(Buffer b, double peak, double fadeIn = 0.003, double fadeOut = 0.015) {
    double m = 0;
    for (double v : b) m = std::max(m, std::fabs(v));
    // A silent or empty buffer has no peak to scale to; it is left as it is instead of dividing by
    // zero.
    if (m > 0)
        for (double& v : b) v *= peak / m;
    size_t in = size_t(fadeIn * kSr), out = size_t(fadeOut * kSr);
    // Both fades begin at a factor of 0, so the first and last samples become silent. The size
    // checks keep buffers shorter than a fade within bounds.
    for (size_t i = 0; i < in && i < b.size(); ++i) b[i] *= double(i) / in;
    for (size_t i = 0; i < out && i < b.size(); ++i) b[b.size() - 1 - i] *= double(i) / out;
    return b;
}

// Eight beats that loop seamlessly: every note decays inside the bar.
Buffer comboLoop() {
    // A beat is 0.4 s, so the loop lasts 3.2 s and each of the four chords takes two beats. The
    // last pluck ends at about 3.195 s; a note reaching past 3.2 s would lengthen the buffer and
    // upset the loop.
    const double beat = 60.0 / 150.0;
    Buffer b = silence(8 * beat);
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};  // Am F C G
    for (int bar = 0; bar < 4; ++bar) {
        double t0 = bar * 2 * beat;
        // The bass plays the chord's root two octaves down and then the fifth, seven semitones
        // higher: notes 33 and 40 for the first chord. f is computed in the capture, once per
        // note.
        for (int k = 0; k < 2; ++k)
            addVoice(b, t0 + k * beat, beat * 0.9, 0.5, 0.005, 0.18,
                     [f = midi(chords[bar][0] - 24 + (k ? 7 : 0))](double t) {
                         return std::tanh(2.5 * std::sin(2 * kPi * f * t));
                     });
        for (int s = 0; s < 8; ++s) {
            // Climbs the chord's three notes, repeats them an octave up and starts again. The
            // first chord gives 69, 72, 76, 81, 84, 88, 69, 72.
            int note = chords[bar][s % 3] + 12 * (s / 3 % 2) + 12;
            pluck(b, t0 + s * beat / 4, midi(note), 0.22, beat / 4 * 0.95, 0.06);
        }
        // Short bursts of bright noise fall between the half beats, the second and fourth of each
        // bar louder. The seed differs for each of the sixteen.
        for (int k = 0; k < 4; ++k)
            noise(b, t0 + k * beat / 2 + beat / 4, 0.05, k % 2 ? 0.14 : 0.1, 0.015, 9000, 7000,
                  40 + bar * 4 + k);
        for (int k = 0; k < 2; ++k) sweep(b, t0 + k * beat, 0.12, 150, 50, 0.8, 0.05);  // kick
    }
    return finish(b, 0.6, 0.002, 0.004);
}

// path is a plain pointer that owns nothing, so its text must outlive the entry. make renders the
// sound when called; building the table does no synthesis.
struct SoundFile {
    const char* path;
    std::function<Buffer()> make;
};

std::vector<SoundFile> soundTable() {
    std::vector<SoundFile> t;
    t.push_back({"sounds/combo_event_bg.wav", comboLoop});
    t.push_back({"sounds/add_score.wav", [] {
                     Buffer b;
                     sweep(b, 0, 0.14, 880, 1760, 0.6, 0.08);
                     pluck(b, 0.05, 1760, 0.4, 0.15);
                     return finish(b, 0.6);
                 }});
    t.push_back({"sounds/button.wav", [] {
                     Buffer b;
                     sweep(b, 0, 0.09, 900, 520, 0.8, 0.035);
                     noise(b, 0, 0.02, 0.2, 0.004, 6000, 3000, 2);
                     return finish(b, 0.6);
                 }});
    t.push_back({"sounds/level_up.wav", [] {
                     Buffer b;
                     const int notes[4] = {72, 76, 79, 84};
                     // The notes start 0.12 s apart but last 0.16 s, so they run into one another.
                     // The held chord enters on the same grid, at 0.36 s.
                     for (int i = 0; i < 3; ++i) brass(b, i * 0.12, midi(notes[i]), 0.16, 0.5);
                     for (int n : {72, 76, 79, 84}) brass(b, 0.36, midi(n), 0.8, 0.3);
                     for (int i = 0; i < 6; ++i) pluck(b, 0.4 + i * 0.06, midi(96 + (i % 3) * 4), 0.12, 0.2);
                     return finish(b, 0.7, 0.003, 0.08);
                 }});
    t.push_back({"sounds/destory_life.wav", [] {
                     Buffer b;
                     sweep(b, 0, 0.45, 620, 180, 0.7, 0.3, true);
                     return finish(b, 0.55, 0.003, 0.05);
                 }});
    t.push_back({"sounds/add_exp.wav", [] {
                     Buffer b;
                     for (int i = 0; i < 6; ++i) pluck(b, i * 0.04, midi(84 + i * 2), 0.3, 0.2, 0.06);
                     return finish(b, 0.55);
                 }});
    // ten rising tap tones on a major pentatonic scale: the chain climbs as the player keeps going
    const int pentatonic[10] = {72, 74, 76, 79, 81, 84, 86, 88, 91, 93};
    for (int i = 0; i < 10; ++i) {
        // Static, because the table keeps pointers into these strings after the function has
        // returned. The array size must match the loop count.
        static std::string names[10];
        names[i] = "sounds/tap" + std::to_string(i + 1) + ".wav";
        int note = pentatonic[i];
        // note is captured by value, since the recipe runs long after this pass of the loop has
        // ended.
        t.push_back({names[i].c_str(), [note] {
                         Buffer b;
                         pluck(b, 0, midi(note), 0.7, 0.28, 0.1);
                         noise(b, 0, 0.01, 0.15, 0.003, 8000, 5000, unsigned(note));
                         return finish(b, 0.65);
                     }});
    }
    t.push_back({"sounds/invalid_tap.wav", [] {
                     Buffer b;
                     sweep(b, 0, 0.2, 170, 80, 0.9, 0.07, true);
                     noise(b, 0, 0.08, 0.3, 0.02, 900, 300, 3);
                     return finish(b, 0.55);
                 }});
    t.push_back({"sounds/drop_ground.wav", [] {
                     Buffer b;
                     sweep(b, 0, 0.05, 1900, 1300, 0.6, 0.012);
                     noise(b, 0, 0.03, 0.25, 0.006, 5000, 2000, 4);
                     return finish(b, 0.3, 0.001, 0.01);
                 }});
    t.push_back({"sounds/combo_triggered.wav", [] {
                     Buffer b;
                     noise(b, 0, 0.5, 0.5, 0.3, 400, 6000, 5);
                     for (int n : {69, 72, 76, 81}) brass(b, 0.2, midi(n), 0.45, 0.25);
                     return finish(b, 0.7, 0.005, 0.06);
                 }});
    t.push_back({"sounds/event_tap.wav", [] {
                     Buffer b;
                     noise(b, 0, 0.35, 1.0, 0.09, 5000, 400, 6);
                     sweep(b, 0, 0.3, 110, 45, 1.0, 0.12);
                     return finish(b, 0.7, 0.001, 0.04);
                 }});
    t.push_back({"sounds/explosive_prop.wav", [] {
                     Buffer b;
                     noise(b, 0, 0.7, 1.0, 0.2, 4000, 200, 7);
                     sweep(b, 0, 0.6, 90, 35, 1.0, 0.25);
                     noise(b, 0.05, 0.4, 0.4, 0.15, 7000, 3000, 8);
                     return finish(b, 0.72, 0.001, 0.08);
                 }});
    t.push_back({"sounds/hint.wav", [] {
                     Buffer b;
                     pluck(b, 0, midi(88), 0.5, 0.5, 0.18);
                     pluck(b, 0.09, midi(95), 0.4, 0.45, 0.18);
                     return finish(b, 0.45, 0.003, 0.05);
                 }});
    t.push_back({"sounds/ready.wav", [] {
                     Buffer b;
                     pluck(b, 0, midi(79), 0.7, 0.3, 0.12);
                     pluck(b, 0.22, midi(84), 0.7, 0.45, 0.16);
                     return finish(b, 0.65, 0.003, 0.05);
                 }});
    t.push_back({"sounds/go.wav", [] {
                     Buffer b;
                     for (int n : {72, 76, 79, 84}) brass(b, 0, midi(n), 0.45, 0.3);
                     noise(b, 0, 0.15, 0.3, 0.05, 8000, 3000, 9);
                     sweep(b, 0, 0.2, 300, 900, 0.3, 0.1);
                     return finish(b, 0.7, 0.002, 0.06);
                 }});
    t.push_back({"sounds/time_up.wav", [] {
                     Buffer b;
                     // Three falling notes at 0.18 s steps; the buzzing sweep takes the fourth
                     // step, at 0.54 s.
                     const int notes[3] = {79, 76, 72};
                     for (int i = 0; i < 3; ++i) brass(b, i * 0.18, midi(notes[i]), 0.22, 0.45);
                     sweep(b, 0.54, 0.45, 220, 200, 0.5, 0.4, true);
                     return finish(b, 0.65, 0.003, 0.08);
                 }});
    t.push_back({"sounds/time_alarm1.wav", [] {
                     Buffer b;
                     addVoice(b, 0, 0.12, 0.6, 0.003, 0.2,
                              [](double tt) { return std::tanh(2 * sine(1046.5, tt)); });
                     return finish(b, 0.5, 0.003, 0.02);
                 }});
    return t;
}

}  // namespace

bool writeSounds(OutputTree& out) {
    bool ok = true;
    // Once a write fails, the short-circuit skips synthesis and writing for the remaining entries,
    // and the result is false.
    for (const SoundFile& s : soundTable()) ok = ok && out.write(s.path, encodeWav(s.make()));
    return ok;
}

}  // namespace assetgen
