#!/usr/bin/env python3
"""Check that the licence notices name every shared library the programs link.

usage: scripts/check_licence_list.py [--checking-build address|thread] THIRD_PARTY_LICENSES.txt PROGRAM ...

Reads each program's dynamic section (readelf -d: its NEEDED entries, the libraries it links directly),
maps each library to the component that ships it, and fails when a component is missing from the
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
]
PLATFORM_RUNTIME = re.compile(r"(libc|libm|libstdc\+\+|libgcc_s|libpthread|libdl|librt|ld-linux[-\w]*)\.so")
# The runtimes each checking build links into every program: AddressSanitizer's build also checks for undefined
# behaviour.
CHECKER_RUNTIMES = {
    "address": re.compile(r"(libasan|libubsan)\.so"),
    "thread": re.compile(r"libtsan\.so"),
}


def needed(program):
    out = subprocess.run(["readelf", "-d", program], capture_output=True, text=True, check=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)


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
        for library in libraries:
            if PLATFORM_RUNTIME.match(library) or (checker and checker.match(library)):
                continue
            components = next((c for pattern, c in COMPONENTS if re.match(pattern, library)), None)
            if components is None:
                faults.append(f"{program}: links {library}, which no component of this check ships")
                continue
            for component in components:
                if component not in listed:
                    faults.append(f"{program}: links {library} but the Components list lacks \"{component}\"")
                if component not in sections:
                    faults.append(f"{program}: links {library} but there is no \"{component}\" section")
        print(f"{program}: {' '.join(libraries)}")
    for fault in faults:
        print("FAULT: " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
