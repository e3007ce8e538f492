#!/usr/bin/env bash
# Draws the program's menu icon for the hicolor theme at 16, 32, 48, 128 and 256 pixels into
# packaging/icons/, with ImageMagick and the WenQuanYi Zen Hei font: the red seal with a golden rim and
# the character 码 of assets/images/icon.png, drawn afresh at each size so small sizes stay sharp.
# The output is committed; run this again after changing the drawing.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/packaging/icons"
font="${AURVANE_ASSET_FONT:-/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc}"
# Prefer the real ImageMagick binary over any wrapper earlier on PATH.
im=convert
[ -x /usr/bin/convert ] && im=/usr/bin/convert

[ -f "$font" ] || { echo "缺少字体：$font" >&2; exit 1; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# at SIZE VALUE: VALUE, given on the 32-pixel grid of the original icon, scaled to SIZE.
at() { awk -v s="$1" -v v="$2" 'BEGIN { printf "%.2f", v * s / 32 }'; }

draw() { # draw SIZE TARGET.png
  local n=$1 target=$2
  local last face inset radius faceRadius rim glyph shadow
  last=$((n - 1))
  inset=$(at "$n" 2)
  face=$(awk -v n="$n" -v i="$inset" 'BEGIN { printf "%d", n - 2 * i + 0.5 }')
  radius=$(at "$n" 7)
  faceRadius=$(at "$n" 6)
  rim=$(awk -v n="$n" 'BEGIN { w = n / 32; printf "%.2f", (w < 1 ? 1 : w) }')
  glyph=$(at "$n" 22)
  shadow=$(awk -v n="$n" 'BEGIN { d = n / 32; printf "%+.0f%+.0f", (d < 1 ? 1 : d), (d < 1 ? 1 : d) }')
  "$im" -size "${n}x${n}" xc:none -fill '#8a5a14' \
    -draw "roundrectangle 0,0 $last,$last $radius,$radius" \
    -fill none -stroke '#f1c75a' -strokewidth "$rim" \
    -draw "roundrectangle $(at "$n" 1),$(at "$n" 1) $(at "$n" 30.5),$(at "$n" 30.5) $radius,$radius" \
    "$tmp/base.png"
  "$im" -size "${face}x${face}" radial-gradient:'#e04a32'-'#8c160c' \
    \( -size "${face}x${face}" xc:none -fill white \
       -draw "roundrectangle 0,0 $((face - 1)),$((face - 1)) $faceRadius,$faceRadius" \) \
    -alpha off -compose copy_opacity -composite "$tmp/face.png"
  local offset
  offset=$(awk -v n="$n" -v f="$face" 'BEGIN { printf "%d", (n - f) / 2 }')
  "$im" "$tmp/base.png" "$tmp/face.png" -geometry "+$offset+$offset" -compose over -composite \
    -font "$font" -pointsize "$glyph" -gravity center -fill '#5a0a04' -annotate "$shadow" '码' \
    -fill '#ffd86a' -annotate +0+0 '码' \
    -define png:exclude-chunks=date,time -strip "PNG32:$target"
}

for size in 16 32 48 128 256; do
  mkdir -p "$out/hicolor/${size}x${size}/apps"
  draw "$size" "$out/hicolor/${size}x${size}/apps/aurvane.png"
done
echo "icons written to $out"
