#!/usr/bin/env bash
# The tour's two measures of a screen picture on pictures made for them: qv_picture_drawn, the
# share of the scene area neither the clear colour nor black, and qv_picture_difference, the share
# of it whose colours differ between two pictures. The overlay's rows above and below the scene
# area count in neither, and colours within the measures' 3 % fuzz count as the same.
# Usage: picture_measure_test.sh <repository> <work dir>
set -euo pipefail
root="$1" dir="$2"
source "$root/scripts/tour.sh"
rm -rf "$dir"
mkdir -p "$dir"

clear="rgb(51,102,51)"   # d_screen_color 0.2 0.4 0.2 of the tour's default.cfg
# picture <name> <colour> [<colour> <rectangle> ...]: a 1024 x 768 screen of the colour with the
# rectangles ("x0,y0 x1,y1", inclusive) filled over it.
picture() {
  local name="$1" args=(-size 1024x768 "xc:$2")
  shift 2
  while [ "$#" -ge 2 ]; do
    args+=(-fill "$1" -draw "rectangle $2")
    shift 2
  done
  convert "${args[@]}" "$dir/$name.png"
}
picture clear "$clear"
picture black black
# The scene area is rows 100 to 699: its lower 300 rows drawn, and the rows below it too.
picture half "$clear" "rgb(200,60,40)" "0,400 1023,767"
# Only the overlay's rows drawn: white text rows at the top and bottom.
picture overlay "$clear" white "0,0 1023,99" white "0,700 1023,767"
# A colour a hair from the clear colour, and one near black.
picture near-clear "rgb(53,104,53)"
picture near-black "rgb(4,4,4)"
# A quarter of the scene area drawn in white.
picture quarter "$clear" white "0,100 511,399"

failed=0
# expect <what> <value> <expected>: within 0.001.
expect() {
  if ! awk -v v="$2" -v e="$3" 'BEGIN { d = v - e; exit !(v != "" && d < 0.001 && d > -0.001) }'; then
    echo "picture measures: $1 is \"$2\", not $3"
    failed=1
  fi
}
drawn() { expect "qv_picture_drawn of $1" "$(qv_picture_drawn "$dir/$1.png")" "$2"; }
difference() { expect "qv_picture_difference of $1 and $2" "$(qv_picture_difference "$dir/$1.png" "$dir/$2.png")" "$3"; }

drawn clear 0
drawn black 0
drawn half 0.5
drawn overlay 0
drawn near-clear 0
drawn near-black 0
drawn quarter 0.25

difference clear clear 0
difference clear black 1
difference clear half 0.5
difference half clear 0.5
difference clear overlay 0
difference clear near-clear 0
difference half quarter 0.75
exit "$failed"
