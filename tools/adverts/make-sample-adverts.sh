#!/usr/bin/env bash
# Makes the sample bucket's advert pictures (Assets/Bucket/adb/1.jpg ...) from the game's own
# SVG art: each poster is an SVG that nests copies of the game's pictures, rendered with
# rsvg-convert (librsvg2-bin) and turned into a JPEG with ImageMagick (imagemagick).
#   tools/adverts/make-sample-adverts.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
art="$root/Assets/Resources/Textures"
out="$root/Assets/Bucket/adb"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

n=0
# nest FILE X Y SIZE: the picture as a nested <svg>, its ids made unique to this copy.
nest() {
  n=$((n + 1))
  local file="$art/$1" x="$2" y="$3" size="$4"
  local box
  box="$(grep -o 'viewBox="[^"]*"' "$file" | head -1)"
  echo "<svg x=\"$x\" y=\"$y\" width=\"$size\" height=\"$size\" $box>"
  sed -e '1{/^<?xml/d}' -e 's/<svg[^>]*>//' -e 's#</svg>##' \
      -E -e "s/id=\"([^\"]+)\"/id=\"c${n}_\1\"/g" \
      -e "s/url\(#([^)]+)\)/url(#c${n}_\1)/g" \
      -e "s/href=\"#([^\"]+)\"/href=\"#c${n}_\1\"/g" "$file"
  echo "</svg>"
}

# poster NAME TOP BOTTOM TITLE SUBTITLE BUTTON BODY...: 900 x 1350, sky from TOP to BOTTOM.
poster() {
  local name="$1" top="$2" bottom="$3" title="$4" subtitle="$5" button="$6"
  shift 6
  {
    cat <<SVG
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="900" height="1350" viewBox="0 0 900 1350">
  <defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="$top"/><stop offset="1" stop-color="$bottom"/></linearGradient></defs>
  <rect width="900" height="1350" fill="url(#sky)"/>
SVG
    "$@"
    cat <<SVG
  <rect x="40" y="60" width="820" height="230" rx="36" fill="#000000" fill-opacity="0.35"/>
  <text x="450" y="190" font-family="Noto Sans CJK SC" font-weight="bold" font-size="108" fill="#FFE27A" stroke="#5A2E00" stroke-width="6" paint-order="stroke" text-anchor="middle">$title</text>
  <text x="450" y="262" font-family="Noto Sans CJK SC" font-size="46" fill="#FFFFFF" text-anchor="middle">$subtitle</text>
  <rect x="200" y="1150" width="500" height="130" rx="65" fill="#3FAE2A" stroke="#1F5C12" stroke-width="8"/>
  <text x="450" y="1238" font-family="Noto Sans CJK SC" font-weight="bold" font-size="60" fill="#FFFFFF" text-anchor="middle">$button</text>
</svg>
SVG
  } > "$work/$name.svg"
  rsvg-convert -o "$work/$name.png" "$work/$name.svg"
  convert "$work/$name.png" -strip -quality 85 "$out/$name.jpg"
  echo "made $out/$name.jpg"
}

stars() {
  for i in $(seq 1 40); do
    echo "<circle cx=\"$(( (i * 211) % 900 ))\" cy=\"$(( 300 + (i * 137) % 800 ))\" r=\"$(( 2 + i % 3 ))\" fill=\"#FFFFFF\" fill-opacity=\"0.7\"/>"
  done
}

star_tanks() {
  stars
  nest XingQiu/7.svg 520 330 360
  nest XingQiu/19.svg 30 420 240
  nest Tank/Tank10.svg 130 560 640
}

merge_two() {
  nest Tank/Tank3.svg 60 380 300
  nest Tank/Tank3.svg 540 380 300
  echo '<text x="450" y="590" font-family="Noto Sans CJK SC" font-weight="bold" font-size="120" fill="#FFFFFF" text-anchor="middle">+</text>'
  echo '<path d="M450 720 l-70 0 l70 90 l70 -90 z" fill="#FFE27A"/>'
  nest Tank/Tank8.svg 200 760 500
}

model_shop() {
  echo '<rect x="60" y="900" width="780" height="40" rx="20" fill="#8B5A2B"/>'
  echo '<rect x="60" y="620" width="780" height="40" rx="20" fill="#8B5A2B"/>'
  nest Tank/Tank5.svg 70 390 250
  nest Tank/Tank6.svg 325 390 250
  nest Tank/Tank7.svg 580 390 250
  nest Tank/Tank2.svg 110 680 240
  nest Tank/Tank9.svg 550 660 260
}

poster 1 "#0B1640" "#3A1E6B" "星际坦克" "驾驶坦克,征服三十颗星球" "立即下载" star_tanks
poster 2 "#1F6FB2" "#8ED0F0" "坦克合成2" "更多坦克,更快合成" "免费试玩" merge_two
poster 3 "#B0431E" "#F2B36B" "坦克模型店" "经典坦克模型,一键下单" "去逛逛" model_shop
