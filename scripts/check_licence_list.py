#!/usr/bin/env python3
"""Check that the licence notices name every shared library the programs link or open.

usage: scripts/check_licence_list.py [--checking-build address|thread] THIRD_PARTY_LICENSES.txt PROGRAM ...

Each PROGRAM is a staged program or a module one of them loads (kvr_video.so). Reads its dynamic section
(readelf -d: its NEEDED entries, the libraries it links directly) and the libraries it opens by name on first
use: the sonames of its section .kvr_opened_libraries (KVR_OPENED_ON_FIRST_USE, src/common/system_library.h)
and any other library name among its constant data (a dlopen of a literal name). Maps each library to the
component that ships it, and fails when a component is missing from the
notices' "Components:" list or has no section of its own, or when a library is one this table does not
know (add it here with its component, and its notice to the file). The C and C++ runtime of the system
(libc, libm, libstdc++, libgcc_s, the dynamic loader) is part of the platform, not a shipped component.
A checking build (scripts/sanitize.sh) is never shipped: --checking-build names its checker, and the runtime of
that checker (and only that one) is accepted in its programs.
"""
import re
import subprocess
import sys

# Library file name (soname) pattern -> the components that ship it, as the notices' list names them.
# netCDF-C as built here stores its files through HDF5, so shipping it ships HDF5 too.
COMPONENTS = [
    (r"libQt6(Core|Gui|Widgets|PrintSupport|OpenGL)\.so", ["Qt 6 (Core, Gui, Widgets, PrintSupport)"]),
    (r"libQt6SerialPort\.so", ["Qt SerialPort 6"]),
    (r"libQt63D(Core|Render|Extras)\.so", ["Qt 3D 6 (Core, Render, Extras)"]),
    (r"libQCustomPlotQt6\.so", ["QCustomPlot"]),
    (r"libportaudio\.so", ["PortAudio"]),
    (r"libsndfile\.so", ["libsndfile"]),
    (r"libopencv_\w+\.so", ["OpenCV"]),
    (r"libfftw3f?\.so", ["FFTW 3"]),
    (r"libicu\w+\.so", ["ICU"]),
    (r"libcurl\.so", ["libcurl"]),
    (r"lib(ssl|crypto)\.so", ["OpenSSL"]),
    (r"libffi\.so", ["libffi"]),
    (r"libz\.so", ["zlib"]),
    (r"libarchive\.so", ["libarchive"]),
    (r"libbz2\.so", ["bzip2 / libbzip2"]),
    (r"libnetcdf\.so", ["netCDF-C", "HDF5"]),
    (r"libhdf5\w*\.so", ["HDF5"]),
    (r"libfontconfig\.so", ["Fontconfig"]),
]
PLATFORM_RUNTIME = re.compile(r"(libc|libm|libstdc\+\+|libgcc_s|libpthread|libdl|librt|ld-linux[-\w]*)\.so")
# The X display's client library, part of the desktop the GUI program runs on (never shipped): the program
# opens it only to ask whether the display named in DISPLAY answers.
DISPLAY_PLATFORM = re.compile(r"libxcb\.so")
# A library name among the program's constant data (.rodata), as a soname handed to dlopen is stored. The
# linker's own names (NEEDED entries, symbol versions) are in other sections.
OPENED_BY_NAME = re.compile(rb"(?<![A-Za-z0-9_@.+-])(lib[A-Za-z0-9_+-]+\.so(?:\.[0-9]+)*)")
# The runtimes each checking build links into every program: AddressSanitizer's build also checks for undefined
# behaviour.
CHECKER_RUNTIMES = {
    "address": re.compile(r"(libasan|libubsan)\.so"),
    "thread": re.compile(r"libtsan\.so"),
}


def needed(program):
    out = subprocess.run(["readelf", "-d", program], capture_output=True, text=True, check=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)


def section_bytes(program, name):
    sections = subprocess.run(["readelf", "-W", "-S", program], capture_output=True, text=True, check=True).stdout
    found = re.search(r"\]\s+" + re.escape(name) + r"\s+PROGBITS\s+[0-9a-f]+\s+([0-9a-f]+)\s+([0-9a-f]+)", sections)
    if not found:
        return b""
    with open(program, "rb") as f:
        f.seek(int(found.group(1), 16))
        return f.read(int(found.group(2), 16))


def opened_by_name(program):
    declared = [name.decode() for name in section_bytes(program, ".kvr_opened_libraries").split(b"\0") if name]
    literal = [m.decode() for m in OPENED_BY_NAME.findall(section_bytes(program, ".rodata"))]
    return sorted(set(declared + literal))


def main():
    args = sys.argv[1:]
    checker = None
    if args[:1] == ["--checking-build"]:
        if len(args) < 2 or args[1] not in CHECKER_RUNTIMES:
            sys.exit(__doc__)
        checker = CHECKER_RUNTIMES[args[1]]
        args = args[2:]
    if len(args) < 2:
        sys.exit(__doc__)
    text = open(args[0], encoding="utf-8").read()
    listed_block = re.search(r"^Components:\n((?:  - .*\n)+)", text, re.M)
    listed = set(re.findall(r"^  - (.*)$", listed_block.group(1), re.M)) if listed_block else set()
    sections = set(re.findall(r"^={20,}\n(.+)\n={20,}$", text, re.M))
    faults = []
    for program in args[1:]:
        libraries = needed(program)
        if not libraries:
            faults.append(f"{program}: no NEEDED entries read (not a dynamically linked program?)")
        opened = [library for library in opened_by_name(program) if library not in libraries]
        uses = [(library, "links") for library in libraries] + [(library, "opens on first use") for library in opened]
        for library, how in uses:
            if PLATFORM_RUNTIME.match(library) or DISPLAY_PLATFORM.match(library) or (checker and checker.match(library)):
                continue
            components = next((c for pattern, c in COMPONENTS if re.match(pattern, library)), None)
            if components is None:
                faults.append(f"{program}: {how} {library}, which no component of this check ships")
                continue
            for component in components:
                if component not in listed:
                    faults.append(f"{program}: {how} {library} but the Components list lacks \"{component}\"")
                if component not in sections:
                    faults.append(f"{program}: {how} {library} but there is no \"{component}\" section")
        print(f"{program}: links {' '.join(libraries)}; opens on first use {' '.join(opened) or 'nothing'}")
    for fault in faults:
        print("FAULT: " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
