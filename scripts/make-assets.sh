#!/usr/bin/env bash
# Draws every picture of the program into assets/images/ with ImageMagick, from nothing but this script
# and the WenQuanYi Zen Hei font. The output is committed; run this again after changing a drawing.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/assets/images"
font="${AURVANE_ASSET_FONT:-/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc}"
serif=/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
# Prefer the real ImageMagick binary over any wrapper earlier on PATH.
im=convert
[ -x /usr/bin/convert ] && im=/usr/bin/convert

[ -f "$font" ] || { echo "缺少字体：$font" >&2; exit 1; }
[ -f "$serif" ] || serif="$font"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# The colour the window's golden texture averages to: edge pixels of the transparent GIFs are blended
# with it, because GIF transparency is on or off and the pictures sit on that texture.
gold='#ecc978'

# to_gif SOURCE.png TARGET.gif: keeps anti-aliased edges looking smooth on the golden background.
to_gif() {
  "$im" "$1" \
    \( -clone 0 -background "$gold" -alpha remove -alpha off \) \
    \( -clone 0 -alpha extract -threshold 45% \) \
    -delete 0 -compose copy_opacity -composite -colors 255 "$2"
}

# ---------------------------------------------------------------------------------------------------------
# Golden texture tile, 82 x 79: blurred noise that wraps around its edges, so the tile repeats seamlessly.
"$im" -size 82x79 xc: -seed 11 +noise Random -channel G -separate +channel \
  -virtual-pixel tile -blur 0x3 -auto-level -set colorspace sRGB -type TrueColor \
  \( -size 1x256 gradient:'#d9ab4e'-'#f8e6a8' \) -clut -quality 92 -strip "$out/texture.jpg"

# ---------------------------------------------------------------------------------------------------------
# Loading panel, 458 x 253: a golden plate with a raised bevel, an engraved frame and the product name.
"$im" -size 253x458 gradient:'#fbeab0'-'#d2a040' -rotate -90 \
  \( -size 458x253 xc: -seed 5 +noise Random -channel G -separate +channel -blur 0x1.2 \
     -set colorspace sRGB -type TrueColor -fill '#808080' -colorize 85% \) \
  -compose overlay -composite -compose over \
  -raise 7 \
  -fill none -stroke '#9a6a1c' -strokewidth 2 -draw 'roundrectangle 14,14 443,238 10,10' \
  -stroke '#fff3c8' -strokewidth 1 -draw 'roundrectangle 16,16 441,236 9,9' \
  -stroke none -font "$serif" -pointsize 30 \
  -fill '#fff6d6' -annotate +160+69 'Aurvane' \
  -fill '#7a4a10' -annotate +158+67 'Aurvane' \
  -fill '#9a6a1c' -draw 'rectangle 60,82 398,83' -fill '#fff3c8' -draw 'rectangle 60,84 398,84' \
  -colors 255 "$tmp/loading.png"
"$im" "$tmp/loading.png" "$out/loading.gif"

# ---------------------------------------------------------------------------------------------------------
# Program icon, 32 x 32, 256 colours: a red seal with a golden rim and the character 码.
"$im" -size 32x32 xc:none -fill '#8a5a14' -draw 'roundrectangle 0,0 31,31 7,7' \
  -fill none -stroke '#f1c75a' -strokewidth 1 -draw 'roundrectangle 1,1 30,30 7,7' "$tmp/icon-base.png"
"$im" -size 28x28 radial-gradient:'#e04a32'-'#8c160c' \
  \( -size 28x28 xc:none -fill white -draw 'roundrectangle 0,0 27,27 6,6' \) \
  -alpha off -compose copy_opacity -composite "$tmp/icon-face.png"
"$im" "$tmp/icon-base.png" "$tmp/icon-face.png" -geometry +2+2 -compose over -composite \
  -font "$font" -pointsize 22 -gravity center -fill '#5a0a04' -annotate +1+1 '码' \
  -fill '#ffd86a' -annotate +0+0 '码' \
  -colors 256 -define png:exclude-chunks=date,time -strip PNG8:"$out/icon.png"

# ---------------------------------------------------------------------------------------------------------
# Page buttons, 70 x 70: an ivory tile with a golden bevel, a drawing on top and the lettering below.
# The highlighted variant has a brighter tile and red lettering.
tile() { # tile TARGET.png TOP BOTTOM
  "$im" -size 66x66 gradient:"$2"-"$3" \
    \( -size 66x66 xc:none -fill white -draw 'roundrectangle 0,0 65,65 12,12' \) \
    -alpha off -compose copy_opacity -composite \
    \( -size 70x70 xc:none -fill '#7a4c10' -draw 'roundrectangle 0,0 69,69 14,14' \) \
    +swap -geometry +2+2 -compose over -composite \
    -fill none -stroke '#fffbe8' -strokewidth 1 -draw 'roundrectangle 3,3 66,66 12,12' "$1"
}

page_button() { # page_button NAME LETTERING POINTSIZE DRAWING...
  local name=$1 text=$2 size=$3
  shift 3
  for state in normal hot; do
    if [ "$state" = normal ]; then
      tile "$tmp/tile.png" '#fffaf0' '#ecd39a'; ink='#5a3410'; suffix=''
    else
      tile "$tmp/tile.png" '#ffffff' '#f6e2ae'; ink='#d81e1e'; suffix='_hot'
    fi
    "$im" "$tmp/tile.png" "$@" \
      -stroke none -font "$font" -pointsize "$size" -gravity south \
      -fill '#ffffff' -annotate +1+4 "$text" -fill "$ink" -annotate +0+5 "$text" \
      "$tmp/$name$suffix.png"
    to_gif "$tmp/$name$suffix.png" "$out/$name$suffix.gif"
  done
}

# Notebook: a red cover with spiral rings and a label.
page_button page_write '码字' 14 \
  -fill '#b8322a' -stroke '#6e150f' -strokewidth 1 -draw 'roundrectangle 22,8 52,46 3,3' \
  -fill '#e86a4e' -stroke none -draw 'rectangle 24,10 27,44' \
  -fill '#fff4d8' -stroke '#6e150f' -draw 'rectangle 31,17 48,27' \
  -stroke '#6e150f' -draw 'line 34,21 45,21' -draw 'line 34,24 42,24' \
  -fill '#d9d9d9' -stroke '#555555' \
  -draw 'circle 22,13 24,13' -draw 'circle 22,20 24,20' -draw 'circle 22,27 24,27' \
  -draw 'circle 22,34 24,34' -draw 'circle 22,41 24,41'

# Lined sheet with a pencil.
page_button page_chapters '章节目录' 13 \
  -fill '#ffffff' -stroke '#8a8a8a' -strokewidth 1 -draw 'rectangle 17,7 47,47' \
  -stroke '#6fa0d8' -draw 'line 20,15 44,15' -draw 'line 20,21 44,21' -draw 'line 20,27 44,27' \
  -draw 'line 20,33 44,33' -draw 'line 20,39 38,39' \
  -stroke '#e05050' -draw 'line 23,8 23,46' \
  -stroke '#5a3410' -fill '#f2b632' -draw 'polygon 53,12 58,17 38,40 33,35' \
  -fill '#f4c8a0' -draw 'polygon 33,35 38,40 30,43' \
  -fill '#333333' -stroke none -draw 'polygon 31,40 33,42 30,43' \
  -fill '#e08080' -stroke '#5a3410' -draw 'polygon 53,12 58,17 60,15 55,10'

# Two beamed music notes.
page_button page_music '音乐' 14 \
  -fill '#3a2a8a' -stroke '#1c1250' -strokewidth 1 \
  -draw 'ellipse 25,40 6,4.5 0,360' -draw 'ellipse 45,36 6,4.5 0,360' \
  -draw 'rectangle 29,12 32,40' -draw 'rectangle 49,8 52,36' \
  -draw 'polygon 29,12 52,8 52,14 29,18'

# Globe: a blue sphere with meridians and parallels.
"$im" -size 40x40 radial-gradient:'#9fd4ff'-'#1d5fae' \
  \( -size 40x40 xc:none -fill white -draw 'circle 19.5,19.5 19.5,0.5' \) \
  -alpha off -compose copy_opacity -composite "$tmp/globe.png"
page_button page_web '网页' 14 \
  "$tmp/globe.png" -geometry +15+6 -compose over -composite \
  -fill none -stroke '#ffffff' -strokewidth 1 \
  -draw 'ellipse 34.5,25.5 8,19.5 0,360' -draw 'line 34.5,6 34.5,45' \
  -draw 'line 15,25.5 54,25.5' -draw 'line 18,16 51,16' -draw 'line 18,35 51,35' \
  -stroke '#154a8a' -draw 'circle 34.5,25.5 34.5,6'

# Question mark on a blue disc.
page_button page_help '帮助' 14 \
  -fill '#2f7fd0' -stroke '#174a86' -strokewidth 2 -draw 'circle 35,26 35,7' \
  -stroke none -font "$serif" -pointsize 28 -gravity north -fill '#ffffff' -annotate +0+9 '?'

# ---------------------------------------------------------------------------------------------------------
# "开始码字", 255 x 75: a lacquer-red plate with a bevel, a clipboard drawing and large lettering.
start_button() { # start_button TARGET.png INK
  "$im" -size 255x75 gradient:'#d2563a'-'#7a1a0e' \
    \( -size 255x75 xc:none -fill white -draw 'roundrectangle 0,0 254,74 16,16' \) \
    -alpha off -compose copy_opacity -composite -compose over \
    -fill none -stroke '#f7d27a' -strokewidth 2 -draw 'roundrectangle 2,2 252,72 14,14' \
    -stroke '#ffe9b0' -strokewidth 1 -draw 'line 18,5 236,5' \
    -fill '#8a5424' -stroke '#4a2a0c' -draw 'roundrectangle 16,10 60,66 4,4' \
    -fill '#fffdf4' -stroke '#b0a890' -draw 'rectangle 21,18 55,61' \
    -stroke '#8aa8d0' -draw 'line 25,28 51,28' -draw 'line 25,35 51,35' -draw 'line 25,42 51,42' \
    -draw 'line 25,49 45,49' \
    -fill '#c8c8c8' -stroke '#505050' -draw 'roundrectangle 29,6 47,16 3,3' \
    -fill '#505050' -stroke none -draw 'circle 38,9 39.5,9' \
    -font "$font" -pointsize 38 -gravity west \
    -fill '#3a0804' -annotate +78+2 '开始码字' -fill "$2" -annotate +76+0 '开始码字' \
    "$1"
}
start_button "$tmp/start.png" '#fff4dc'
to_gif "$tmp/start.png" "$out/start_writing.gif"
start_button "$tmp/start_hot.png" '#ffe23a'
to_gif "$tmp/start_hot.png" "$out/start_writing_hot.gif"

# ---------------------------------------------------------------------------------------------------------
# Window discs, 20 x 20: orange with a white bar (minimise to tray) or cross (close); darker when highlighted.
disc() { # disc TARGET.gif LIGHT DARK DRAWING...
  local target=$1 light=$2 dark=$3
  shift 3
  "$im" -size 20x20 radial-gradient:"$light"-"$dark" \
    \( -size 20x20 xc:none -fill white -draw 'circle 9.5,9.5 9.5,0.3' \) \
    -alpha off -compose copy_opacity -composite -compose over \
    -fill none -stroke '#8a3c00' -strokewidth 1 -draw 'circle 9.5,9.5 9.5,0.8' \
    "$@" "$tmp/disc.png"
  to_gif "$tmp/disc.png" "$target"
}
bar=(-stroke '#ffffff' -strokewidth 2.4 -draw 'line 5.5,10 13.5,10')
cross=(-stroke '#ffffff' -strokewidth 2.2 -draw 'line 6,6 13,13' -draw 'line 13,6 6,13')
disc "$out/disc_minimise.gif" '#ffc060' '#f07800' "${bar[@]}"
disc "$out/disc_minimise_hot.gif" '#e08a20' '#a84600' "${bar[@]}"
disc "$out/disc_close.gif" '#ffc060' '#f07800' "${cross[@]}"
disc "$out/disc_close_hot.gif" '#e08a20' '#a84600' "${cross[@]}"

# ---------------------------------------------------------------------------------------------------------
# Logo, 120 x 120: a golden medallion with a red field, an open book and a quill.
"$im" -size 120x120 radial-gradient:'#fff0b0'-'#b8862a' \
  \( -size 120x120 xc:none -fill white -draw 'circle 59.5,59.5 59.5,1' \) \
  -alpha off -compose copy_opacity -composite "$tmp/ring.png"
"$im" -size 100x100 radial-gradient:'#d24430'-'#6a100a' \
  \( -size 100x100 xc:none -fill white -draw 'circle 49.5,49.5 49.5,0.5' \) \
  -alpha off -compose copy_opacity -composite "$tmp/field.png"
"$im" "$tmp/ring.png" "$tmp/field.png" -geometry +10+10 -compose over -composite \
  -fill none -stroke '#7a4c10' -strokewidth 1.5 -draw 'circle 59.5,59.5 59.5,1.5' \
  -stroke '#f8dc8a' -strokewidth 1 -draw 'circle 59.5,59.5 59.5,10.5' \
  -stroke '#5a3410' -strokewidth 1 -fill '#fffaea' \
  -draw 'path "M 24,74 Q 42,66 59,74 L 59,96 Q 42,88 24,96 Z"' \
  -draw 'path "M 95,74 Q 77,66 60,74 L 60,96 Q 77,88 95,96 Z"' \
  -stroke '#c8b890' -draw 'line 29,78 54,78' -draw 'line 29,83 54,83' -draw 'line 65,78 90,78' \
  -draw 'line 65,83 90,83' \
  -stroke '#5a3410' -fill '#f6f0dc' -draw 'path "M 82,18 Q 96,22 68,58 L 64,60 Q 60,40 82,18 Z"' \
  -stroke '#5a3410' -draw 'line 64,60 60,70' \
  -stroke none -font "$serif" -pointsize 40 -gravity north \
  -fill '#5a1408' -annotate -9+24 'A' -fill '#ffd86a' -annotate -10+22 'A' \
  "$tmp/logo.png"
to_gif "$tmp/logo.png" "$out/logo.gif"

echo "pictures written to $out"
