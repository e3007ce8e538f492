#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Aurvane need.
# Only missing packages are installed; nothing is done when all are present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-multimedia-dev qt6-webengine-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav gstreamer1.0-tools
  libsqlite3-dev sqlite3 libzstd-dev libdtl-dev libzip-dev libzip4
  # 云同步: the password in the system's key store; the tests serve WebDAV with rclone
  qtkeychain-qt6-dev rclone
  fonts-wqy-zenhei qt6-translations-l10n
  xvfb xauth
  # the export tests read the books back with these
  epubcheck python3-docx
)
# Extra packages for a target: "bench" wants Google Benchmark and, for the desktop benchmarks, a
# virtual screen with a window manager, XTest and DAMAGE headers and strace; "desktop" the screenshot tools;
# "package" what CPack needs to find the package's dependencies.
for extra in "$@"; do
  case "$extra" in
    bench) packages+=(libbenchmark-dev xvfb openbox libxcb1-dev libxcb-xtest0-dev libxcb-damage0-dev strace) ;;
    desktop) packages+=(xdotool imagemagick x11-utils openbox) ;;
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    package) packages+=(dpkg-dev file) ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "需要 root 权限安装以下软件包：${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
