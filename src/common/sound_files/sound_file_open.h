#pragma once
// The one way the programs open a sound file with libsndfile. The library keeps the error of a failed open (its
// code, its text, the system's reason) in variables of the whole process, which every open sets, a successful one
// too: read after an open beside another thread's, a refused file's error was "No Error.". Every open here and the
// reading of its error are one step under one lock of the process, so what a failed open says is its own. Any
// thread; the opened file is the caller's (sf_close), and its own errors (sf_error(file)) are its own.
#include <sndfile.h>

#include <string>

namespace kvr::sound_file_open {

// The outcome of an open: the file, or none with the library's code and text for this open's failure.
struct Opened {
    SNDFILE* file = nullptr;
    int error = SF_ERR_NO_ERROR;  // sf_error(nullptr) right after the failed open
    std::string text;             // sf_strerror(nullptr) right after it ("System error : ...", "Format not ...")
};

// sf_open(path, mode, &info).
Opened open(const char* path, int mode, SF_INFO& info);
// sf_open_fd(fd, mode, &info, SF_TRUE): the descriptor is the file's, closed by sf_close or by a failed open
// (the library closes it on a failure whatever it is asked).
Opened open_descriptor(int fd, int mode, SF_INFO& info);

}  // namespace kvr::sound_file_open
