#!/usr/bin/env bash
# Installs the Debian packages the project needs (only the missing ones). Run as root, or with
# sudo available. Safe to run again: it does nothing when everything is there.
set -euo pipefail

packages=(
  # toolchain and build
  g++ cmake make pkg-config clang-format
  # the plug-in framework and what its editor and standalone build against
  dpf-source libgl-dev libx11-dev libxext-dev libxrandr-dev libxcursor-dev libdbus-1-dev libsdl2-dev
  # renderer and demo
  libsndfile1-dev sox
  # tests and benchmarks (FFTW, Rubber Band and Calf's LV2 plug-ins are benchmark references only;
  # lilv hosts the LV2 plug-ins side by side, valgrind counts their instructions)
  libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev librubberband-dev liblilv-dev calf-plugins valgrind
  # the pitch report's peer column (scripts/pitch-report.sh; a reference only)
  rubberband-cli
  # editor screenshots and input tests under a virtual display
  xvfb xauth imagemagick xdotool
  # host tests: the patch tool for the framework fixes, a German locale for the chunk test, JUCE
  # (an independent VST3/LV2 host), and the Windows cross-build run under wine (with zlib for
  # JUCE's Windows build)
  patch locales juce-modules-source g++-mingw-w64-x86-64-posix wine wine64 libz-mingw-w64-dev
  # fuzzing the preset file reader (libFuzzer)
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
