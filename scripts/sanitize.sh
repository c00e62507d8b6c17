#!/usr/bin/env bash
# Checking builds, each in its own folder beside build/:
#   scripts/sanitize.sh address   AddressSanitizer + UndefinedBehaviorSanitizer (leak checking on) in build-asan/,
#                                 then the whole test suite
#   scripts/sanitize.sh thread    ThreadSanitizer in build-tsan/ (only the test programs it runs), then the suites
#                                 that run threads
# Extra arguments go to ctest (for example -R Render to run a subset). KVR_SANITIZE_JOBS sets the build's and the
# tests' parallelism (default 6; on a shared machine, KVR_SANITIZE_JOBS=4). After the thread suites, the reports
# that the suppressions hid are counted per test program (scripts/sanitizers/count_suppressed.py). The build compiles through ccache when it is installed (the cache's own settings
# come from the environment: CCACHE_DIR and the rest) and links one program at a time, since an instrumented link
# of the larger test programs takes gigabytes of memory.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-}
shift || true
jobs=${KVR_SANITIZE_JOBS:-6}
export QT_QPA_PLATFORM=offscreen

case "$kind" in
  address)
    dir=build-asan
    option=-DKVR_SANITIZE_ADDRESS=ON
    # Every finding fails its test: leaks included, UB reports end the process. An allocation too large for
    # the allocator returns null (or throws std::bad_alloc), as the C library's does, so that the tests of
    # refused impossible sizes run as in a normal build. Strict string checks stay off: they report libxkbcommon's
    # strndup of a key-map buffer without a terminator (a bounded read) when a test application opens an X display.
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:allocator_may_return_null=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    # What system libraries keep or lose on their own (scripts/sanitizers/lsan.supp says why for each).
    export LSAN_OPTIONS=suppressions=$PWD/scripts/sanitizers/lsan.supp:print_suppressions=0
    # No camera here: OpenCV's gphoto2 back end, tried when a video file does not open, probes USB for one and
    # unloads its port library afterwards, so what that library loses has no name a suppression could match.
    export OPENCV_VIDEOIO_PRIORITY_GPHOTO2=0
    filter=()
    targets=(all)
    ;;
  thread)
    dir=build-tsan
    option=-DKVR_SANITIZE_THREAD=ON
    # Reports that belong to Qt's own uninstrumented threads (scripts/sanitizers/tsan.supp says why).
    # Each test process prints what its suppressions matched at exit: counted per program after the run.
    export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:print_suppressions=1:suppressions=$PWD/scripts/sanitizers/tsan.supp
    # The suites whose tests run more than one thread: the WebAssembly engine, runtime and compiled tier, the
    # plugin streams (WebAssembly and native), the offline driver, the kit registry's readers and the speech
    # model loader; the diagnostic log's tees and crash reports, the fake audio streams, the result queue and the
    # GUI program's start (child processes); the calibrator's FFT planning, the diagnostics sink and failure hooks,
    # the sample store's transfers and the Orv flasher over a pseudo terminal; the audio engine (input broker,
    # players and monitors); the Apply DoA sweeps (two sweeps on two threads); the GUI's render jobs (worker threads
    # and a test capture thread); the Transcription window's runs and scoring (worker threads, a child process of fast cycles); the ambisonics player
    # (callbacks on the fake streams' threads while the control thread turns, seeks and loads); live takes trimmed by
    # their capture callback, and sample download batches with their worker; the live DoA window (its audio callback,
    # worker and hide/show cycles); the thread pool (parallel_for, WorkerPool) and what runs on it: the echo
    # latency's columns, the polar convolution's rows and the real-time engine's live dereverberation (the WPE
    # filters' suite takes minutes under the checker; it passed when the pool came in).
    filter=(-R '^(WasmEngine|WasmRuntime|NativeTier|PluginWasmStream|NativeStreamTest|DriveFactory|KitRegistryThreads|ModelLoadingTest|Tee|LoggedRun|NativeFault|FakeStream|ResultQueue|MainWindowHub|GuiProgram|CrashLog|RealFft|SinkFixture|FailureHooks|CaCertsTest|DownloadTest|CacheIndexTest|OrvFlash|InputBroker[A-Za-z]*|AudioPlayer[A-Za-z]*|ReferencePlayer[A-Za-z]*|LiveMonitor[A-Za-z]*|LiveMicMonitor[A-Za-z]*|ApplyDoaSweeps|RenderJob[A-Za-z]*|TranscriptionRuns[A-Za-z]*|TranscriptionScoring[A-Za-z]*|AmbisonicsPlayer[A-Za-z]*|EchoCalibration|DownloadBatch|DoaWindow[A-Za-z]*|ParallelFor|EchoCalibrationMeasure|Deconvolution|StreamLiveWpe[A-Za-z]*)\.')
    # The test programs that hold those suites (with what each depends on): the rest of the tree is not built.
    targets=(kvr_ambisonics_tests kvr_audio_tests kvr_calibrator_stream_tests kvr_common_tests kvr_devices_tests
             kvr_doa_offline_tests kvr_doa_sphere_tests kvr_dsp_tests kvr_mainwindow_tests kvr_pipeline_tests
             kvr_plugins_tests kvr_polar_tests kvr_registry_tests kvr_render_job_tests kvr_samples_tests
             kvr_samples_window_tests kvr_shell_tests kvr_transcription_tests kvr_transcription_window_tests)
    ;;
  *)
    echo "usage: scripts/sanitize.sh address|thread [ctest arguments...]" >&2
    exit 2
    ;;
esac

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -G Ninja "$option" -DKVR_BUILD_BENCH=ON "${launcher[@]}" \
  -DCMAKE_JOB_POOLS=link=1 -DCMAKE_JOB_POOL_LINK=link
cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
if [ "$kind" = address ]; then
  # The Qt 3D suites (the Ambisonics room and window) and the tour of every window in two languages (it opens
  # the Ambisonics window and its room) run without leak checking: Qt 3D's renderer plugin and Mesa's driver
  # are unloaded at exit, so what they keep has no module name left for a suppression to match. Memory errors
  # are still checked there.
  qt3d='^(RoomModel|LookState|BuilderTest|StarMesh|WindowParts|ModelTest|RoomScene|LookViewGl|WindowTest|WindowCatalogues|WindowRealPlayer|RoomViewGl|CompanionWindowTest)\.|^ScreenAndGlyphs\.EveryWindowInFrenchAndKoreanFitsItsTexts$'
  status=0
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" -E "$qt3d" "$@" || status=$?
  ASAN_OPTIONS=${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0} \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" -R "$qt3d" "$@" || status=$?
  exit "$status"
fi
# A suite of the list that no built program holds (moved or renamed since) would pass unseen: every name of the
# list must match a test.
listed=$(ctest --test-dir "$dir" -N "${filter[@]}")
names=${filter[1]#^(}
names=${names%)\\.}
IFS='|' read -ra suites <<<"$names"
for suite in "${suites[@]}"; do
  if ! grep -qE "Test +#[0-9]+: ($suite)\." <<<"$listed"; then
    echo "scripts/sanitize.sh: no built test program holds the suite $suite" >&2
    exit 1
  fi
done
status=0
ctest --test-dir "$dir" --output-on-failure -j "$jobs" "${filter[@]}" "$@" || status=$?
python3 scripts/sanitizers/count_suppressed.py "$dir/Testing/Temporary/LastTest.log" || status=$?
exit "$status"
