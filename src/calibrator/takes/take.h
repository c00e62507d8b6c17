#pragma once
// Labelled takes (module "take"): a take folder holds the device's multichannel recording "<name>_dut.wav", the
// clean reference stimulus "<name>_reference.wav" and the Audacity label file "<name>_labels.txt" of one
// standard 3QUEST measurement. find_take_files recognises the three files; load_take reads them, aligns the
// device recording to the reference by a band-limited cross-correlation, cuts both to the labelled stretch and
// returns a Take.
// Errors: a folder that is not a usable take is refused with InvalidValueError and a message written for the
// user; libsndfile's failures to open or read a recording pass through as SoundFileError (a UserError) with
// libsndfile's message; a label file that cannot be read fails with std::filesystem::filesystem_error.
// Thread rules: plain functions without state; any thread may call them. A Take is a plain value owned by the
// caller.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calibrator/base/nd_array.h"

namespace kvr::calibrator::take {

// The whole text of the main row of a standard take; every sub-row's text starts with it.
inline constexpr const char* STD_LABEL = "Standard 3Quest (SNR=26dB)";

// One parsed line of a label file: start and end in seconds and the label text.
struct LabelRow {
    double start = 0.0;
    double end = 0.0;
    std::string text;
    bool operator==(const LabelRow&) const = default;
};

// The standard rows by key: "speech" (the main row) always, "prefix", "fadein" and "noise" when found.
using StandardRowMap = std::map<std::string, LabelRow>;

// The files of a take folder, each absent when missing.
struct TakeFiles {
    std::optional<std::filesystem::path> dut;
    std::optional<std::filesystem::path> reference;
    std::optional<std::filesystem::path> labels;
};

// A loaded, aligned and cut take.
struct Take {
    std::filesystem::path folder;  // as the caller named it
    std::string name;              // the last component of folder
    int sr = 0;                    // the reference's rate; the device recording has the same
    NdArray<double> ref;           // (n,) the reference's first channel, cut to the take
    NdArray<double> dut;           // (n, C) the device recording shifted by one common lag, cut the same way
    // "prefix" (clean prefix) and "noise" (noise only), (start, end) seconds from the first sample of ref.
    std::map<std::string, std::pair<double, double>> spans;
    std::vector<double> channel_corr;  // per device channel: the alignment's correlation with the reference
    std::vector<std::string> notes;    // warnings gathered while loading, in order
};

// The (device recording, reference, label file) of the folder (an empty text names the current folder). File
// names follow this platform's rule: "*.wav" and "*_labels.txt" match case-sensitively here (without regard to
// letter case on Windows). Reference: the first WAV in name order whose lower-cased name contains
// "reference". Device recording: among the other WAVs whose stem does not contain "_synced", the first whose
// lower-cased stem ends with "_dut"; else, with two or more candidates, the one with the most channels (stable
// over name order; the only case that reads audio headers); else the single candidate. A missing or unlistable
// folder gives three absent entries. Throws SoundFileError only when a ranked candidate's header cannot be read.
TakeFiles find_take_files(const std::filesystem::path& folder);

// Reads, aligns and cuts the take in `folder`. Every check (the three files, the label rows, equal rates,
// recordings with frames) runs on headers before any audio is read. pad_end_s: seconds kept after the scored
// speech; corr_min: the correlation a channel needs to take part in the common lag.
Take load_take(const std::filesystem::path& folder, double pad_end_s = 1.0, double corr_min = 0.02);

}  // namespace kvr::calibrator::take
