#pragma once
// The command line of the start-up cases: an existing "A.WAV", a missing .wav, a folder named "d.flac", a text
// file, a plugin archive "kvblock-kit.zip" and an existing "b.flac", made under `root`. The first and the last
// are recordings; the archive is handed on to be loaded as a plugin (or refused with its reason), the missing
// path and the folder for the window to say why they are not opened.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kvr::test {

struct CommandLineFiles {
    std::vector<std::string> args;
    std::string accepted_wav;   // A.WAV
    std::string accepted_flac;  // b.flac
    std::string missing;        // missing.wav
    std::string folder;         // d.flac
    std::string archive;        // kvblock-kit.zip
};

inline CommandLineFiles make_command_line_files(const std::filesystem::path& root) {
    const auto files = root / "files";
    std::filesystem::create_directories(files / "d.flac");
    std::ofstream(files / "A.WAV") << "RIFF";
    std::ofstream(files / "notes.txt") << "text";
    std::ofstream(files / "b.flac") << "fLaC";
    std::ofstream(files / "kvblock-kit.zip") << "PK";
    return {{(files / "A.WAV").string(), (files / "missing.wav").string(), (files / "d.flac").string(),
             (files / "notes.txt").string(), (files / "kvblock-kit.zip").string(), (files / "b.flac").string()},
            (files / "A.WAV").string(),
            (files / "b.flac").string(),
            (files / "missing.wav").string(),
            (files / "d.flac").string(),
            (files / "kvblock-kit.zip").string()};
}

}  // namespace kvr::test
