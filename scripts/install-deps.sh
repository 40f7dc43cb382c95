#!/usr/bin/env bash
# Installs every Debian 12 package that the build, the tests and the benchmarks need.
# Idempotent: when every package is already present it returns at once.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake pkg-config
  # Qt 5 and its modules
  qtbase5-dev qtmultimedia5-dev qtscript5-dev qttools5-dev qttools5-dev-tools
  qttranslations5-l10n libqt5x11extras5-dev libqt5webkit5-dev libqt5svg5-dev
  # X11 screen grabbing and the cursor image
  libxcb1-dev libxcb-xfixes0-dev
  # shared-memory screen grabs
  libxcb-shm0-dev
  # RGB to I420 conversion and scaling of composed frames
  libyuv-dev
  # media libraries
  libopencv-core-dev libopencv-imgproc-dev libopencv-videoio-dev
  libvlc-dev libvlc-bin vlc-plugin-base
  libx264-dev libfaac-dev libmp3lame-dev librtmp-dev librtaudio-dev
  # the microphone's platform layer (whether a sound server answers, ALSA's configuration
  # read anew); the sync measuring stimulus also plays its beep straight into the server
  libpulse-dev libasound2-dev
  # protected password store
  libsodium-dev
  # fonts (CJK text must not render as boxes)
  fonts-wqy-microhei fonts-dejavu-core
  # test peers and tools
  xvfb xauth x11-utils xdotool openbox trayer dbus pulseaudio pulseaudio-utils
  nginx-light libnginx-mod-rtmp ffmpeg flvmeta rtmpdump procps
  # the slow-link and name-resolution tests build private networks (ip, tc)
  iproute2
  # python's web server, which answers no byte ranges, serves the network-stream tests
  python3
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

$SUDO apt-get update
# FAAC lives only in Debian's non-free component: add it from the archive already configured.
if ! apt-cache policy libfaac-dev | grep -q 'Candidate: [0-9]'; then
  URI=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources)
  printf 'Types: deb\nURIs: %s\nSuites: bookworm\nComponents: non-free\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' "$URI" \
    | $SUDO tee /etc/apt/sources.list.d/nonfree.sources >/dev/null
  $SUDO apt-get update
fi
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
