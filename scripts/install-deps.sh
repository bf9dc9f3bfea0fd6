#!/usr/bin/env bash
# Installs every Debian 12 package the project needs to build, test and run.
# Idempotent: apt-get update runs only when a package is missing.
set -euo pipefail

packages=(
  # toolchain
  build-essential
  cmake
  ninja-build
  pkg-config
  git
  # build speed: the compiler cache and a faster linker (used when present)
  ccache
  lld
  # tests and benchmarks
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  xvfb
  xauth
  # the program's end-to-end test: window list, clipboard and keys under Xvfb
  x11-utils
  xclip
  xdotool
  libgl1-mesa-dri
  python3
  # llvm-symbolizer: names the functions in sanitizer reports
  llvm
  # the fuzz build (LUMORA_FUZZ): clang with libFuzzer
  clang
  libclang-rt-14-dev
  # boost 1.81 (never libboost-all-dev, which is 1.74)
  libboost1.81-dev
  libboost-log1.81-dev
  libboost-thread1.81-dev
  libboost-filesystem1.81-dev
  libboost-locale1.81-dev
  libboost-system1.81-dev
  libboost-regex1.81-dev
  libboost-url1.81-dev
  libboost-iostreams1.81-dev
  libboost-program-options1.81-dev
  libboost-date-time1.81-dev
  libboost-atomic1.81-dev
  libboost-chrono1.81-dev
  # Qt 5
  qtbase5-dev
  qtbase5-dev-tools
  qtdeclarative5-dev
  qtquickcontrols2-5-dev
  libqt5svg5-dev
  qtmultimedia5-dev
  libqt5svg5
  qt5-image-formats-plugins
  kimageformat-plugins
  qttools5-dev
  qttools5-dev-tools
  qml-module-qtquick2
  qml-module-qtquick-controls2
  qml-module-qtquick-controls
  qml-module-qtquick-privatewidgets
  qml-module-qtquick-templates2
  qml-module-qtgraphicaleffects
  fonts-dejavu-core
  # Chinese, Japanese and Korean texts of the translations
  fonts-noto-cjk
  qml-module-qtquick-layouts
  qml-module-qtquick-window2
  qml-module-qtqml-models2
  qml-module-qttest
  # formats and storage
  nlohmann-json3-dev
  libssl-dev
  # service names ("http", "https") for the resolver
  netbase
  zlib1g-dev
  libsqlite3-dev
  sqlite3
  libjpeg62-turbo-dev
  libpng-dev
  libwebp-dev
  libheif-dev
  libimagequant-dev
  libqpdf-dev
  # update archives: 7z through libarchive, zip through minizip
  libarchive-dev
  libminizip-dev
  # localedef's character maps: the tests' locale with a decimal comma
  locales
  # independent readers used by the tests
  libjpeg-turbo-progs
  pngcheck
  webp
  libheif-examples
  qpdf
  poppler-utils
  # desktop hand-over (show/open a file) and the private bus the launcher tests start
  xdg-utils
  # GIO's mailto handler, asked where xdg-open hands a link to gio (the gio tool: the tests' opener)
  libglib2.0-dev
  libglib2.0-bin
  dbus-daemon
  # interop peers of the HTTP transport tests: origin server, HTTP, SOCKS4/5 proxies
  nginx
  tinyproxy
  dante-server
  microsocks
  # the download benchmark's reference client
  curl
  # the engine benchmark's peers (besides cjpeg, cwebp, heif-enc and qpdf above)
  pngquant
  optipng
  ghostscript
  # the independent reader of the crash reports' minidumps
  lldb
  # the order in which a crash report's files are synced and renamed
  strace
  # the end-to-end test: loopback interface of its network namespace, process lookup
  iproute2
  procps
  # the end-to-end test's screenshots of the whole screen (import) and their pixels (convert)
  imagemagick
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# The daemons are only run by the tests, in the foreground on loopback ports:
# forbid the package scripts to start their system services.
policy=/usr/sbin/policy-rc.d
own_policy=0
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
  $SUDO chmod 755 "$policy"
  own_policy=1
fi
status=0
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" || status=$?
if [ "$own_policy" -eq 1 ]; then $SUDO rm -f "$policy"; fi
exit "$status"
