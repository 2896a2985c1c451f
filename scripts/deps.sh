#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Sourced by run.sh, test.sh, bench.sh and fuzz.sh; extra package names may be given.

# What scripts/fuzz.sh adds: clang 14 with libFuzzer and the sanitizer runtimes.
tavrel_fuzz_packages=(clang libfuzzer-14-dev libclang-rt-14-dev)

tavrel_install_deps() {
    local packages=(g++ cmake make qt6-base-dev qt6-serialport-dev libgl-dev libgtest-dev
                    libgmock-dev libbenchmark-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-terminus-otb
                    qt6-svg-dev xfonts-terminus pcf2bdf qt6-image-formats-plugins gpsim gpsim-dev
                    gputils libglib2.0-dev zlib1g-dev libjpeg62-turbo-dev
                    xvfb libxcb-damage0-dev
                    "$@")
    local missing=()
    for p in "${packages[@]}"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}
