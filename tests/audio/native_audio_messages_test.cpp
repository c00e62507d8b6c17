// The sound libraries' own messages (ALSA's error handler, JACK's error and info functions) reach the routed
// sink as whole lines and never standard error.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "audio/native_audio_messages.h"

namespace kvr::audio {
namespace {

using testing::ElementsAre;

using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using JackHandler = void (*)(const char*);

TEST(NativeAudioMessages, AlsaAndJackLinesGoToTheSinkAndNotToStandardError) {
    // The libraries as PortAudio loads them (global symbols).
    ASSERT_NE(dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL), nullptr);
    ASSERT_NE(dlopen("libjack.so.0", RTLD_NOW | RTLD_GLOBAL), nullptr);
    std::mutex mutex;
    std::vector<std::string> lines;
    EXPECT_EQ(route_native_audio_messages([&](std::string_view line) {
                  std::lock_guard lock(mutex);
                  lines.emplace_back(line);
              }),
              3);
    // The entry points each library reports through.
    auto* alsa = static_cast<AlsaHandler*>(dlsym(RTLD_DEFAULT, "snd_lib_error"));
    auto* jack_error = static_cast<JackHandler*>(dlsym(RTLD_DEFAULT, "jack_error_callback"));
    auto* jack_info = static_cast<JackHandler*>(dlsym(RTLD_DEFAULT, "jack_info_callback"));
    ASSERT_TRUE(alsa && *alsa && jack_error && *jack_error && jack_info && *jack_info);

    testing::internal::CaptureStderr();
    (*alsa)("pcm.c", 2666, "snd_pcm_open_noupdate", 0, "Unknown PCM %s", "sysdefault");
    (*alsa)("conf.c", 5180, "_snd_config_evaluate", -2, "function %s returned error", "snd_func_card_inum");
    (*jack_error)("jack server is not running or cannot be started\n");
    (*jack_info)("JackShmReadWritePtr::~JackShmReadWritePtr - Init not done for -1, skipping unlock");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_THAT(lines, ElementsAre("[audio] ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM sysdefault",
                                   "[audio] ALSA lib conf.c:5180:(_snd_config_evaluate) function snd_func_card_inum "
                                   "returned error: No such file or directory",
                                   "[audio] JACK: jack server is not running or cannot be started",
                                   "[audio] JACK: JackShmReadWritePtr::~JackShmReadWritePtr - Init not done for -1, "
                                   "skipping unlock"));

    // An empty sink drops the lines; the handlers stay installed (still nothing on standard error).
    EXPECT_EQ(route_native_audio_messages({}), 3);
    testing::internal::CaptureStderr();
    (*alsa)("pcm.c", 1, "f", 0, "dropped");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(lines.size(), 4u);
}

}  // namespace
}  // namespace kvr::audio
