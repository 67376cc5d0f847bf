#!/usr/bin/env bash
# Draws Tarvik's own pictures (banner, tree images, program icon) into src/app/res, and the pictures of the
# maker's site into site/info/images. The results are committed; run this again after changing a picture here.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../src/app/res"
font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
convert=/usr/bin/convert

# Banner: 625 x 41, a blue band with the name and a short line in Chinese.
$convert -size 625x41 gradient:'#1d5fa8-#4b9be0' \
  -font "$font" -fill white -pointsize 22 -annotate +14+29 'Tarvik' \
  -pointsize 13 -annotate +104+27 '系统安全与维护工具箱' \
  -fill '#d9ecff' -pointsize 11 -gravity east -annotate +14+0 '一键检测 · 插件查杀 · 垃圾清理' \
  -type TrueColor BMP3:banner.bmp

# Tree images, 16 x 16 each on magenta (the mask): 0 marker of the selected tool, 1 root, 2 group.
$convert -size 48x16 xc:'#ff00ff' \
  -fill '#1d5fa8' -draw 'polygon 4,3 12,8 4,13' \
  -fill '#1d5fa8' -draw 'roundrectangle 17,2 30,13 3,3' -fill white -draw 'rectangle 20,6 27,8' \
  -fill '#f0b429' -draw 'rectangle 33,5 46,13' -draw 'rectangle 33,3 39,5' \
  -type TrueColor BMP3:tree.bmp

# Program icon: a shield in 16, 32 and 48 pixels.
for size in 16 32 48; do
  $convert -size 48x48 xc:none -fill '#1d5fa8' \
    -draw 'path "M 24,3 L 43,10 L 41,28 Q 37,40 24,46 Q 11,40 7,28 L 5,10 Z"' \
    -fill white -font "$font" -pointsize 26 -gravity center -annotate +0+1 'T' \
    -resize ${size}x${size} "icon-$size.png"
done
$convert icon-16.png icon-32.png icon-48.png tarvik.ico
rm -f icon-16.png icon-32.png icon-48.png

# The maker's site (site/info/images): a banner for its pages and the shield as a logo.
site_images=../../../site/info/images
mkdir -p "$site_images"
$convert -size 640x56 gradient:'#1d5fa8-#4b9be0' \
  -font "$font" -fill white -pointsize 28 -annotate +16+38 'Tarvik' \
  -pointsize 16 -annotate +134+36 '系统安全与维护工具箱' \
  -fill '#d9ecff' -pointsize 12 -gravity east -annotate +16+0 '一键检测 · 插件查杀 · 垃圾清理 · 在线升级' \
  -strip "$site_images/banner.png"
$convert -size 96x96 xc:none -fill '#1d5fa8' \
  -draw 'path "M 48,6 L 86,20 L 82,56 Q 74,80 48,92 Q 22,80 14,56 L 10,20 Z"' \
  -fill white -font "$font" -pointsize 52 -gravity center -annotate +0+2 'T' \
  -resize 48x48 -strip "$site_images/logo.png"
