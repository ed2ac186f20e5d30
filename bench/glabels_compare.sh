#!/usr/bin/env bash
# Times Debian's glabels-3-batch on the same label job as bench_render (A4 sheet of 40 x 30 mm
# labels, four text fields and an EAN-13, merged from CSV) and prints both side by side.
#
#   bench/glabels_compare.sh [PATH/TO/bench_render]
#
# Without an argument the script looks for build*/bin/bench_render below the source root.
# glabels is installed with apt-get when it is missing.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bench=${1:-}
if [ -z "$bench" ]; then
  bench=$(ls -t "$root"/build*/bin/bench_render 2>/dev/null | head -n 1 || true)
fi
if [ -z "$bench" ] || [ ! -x "$bench" ]; then
  echo "bench_render not found; build the target bench_render or pass its path" >&2
  exit 2
fi

if ! command -v glabels-3-batch >/dev/null 2>&1; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends glabels
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The goods records: code, name, specs, price and a valid EAN-13, as bench_render
# makes them.
make_csv() { # count distinct(1|0) out
  awk -v n="$1" -v distinct="$2" 'BEGIN {
    print "code,name,specs,price,barcode"
    for (i = 0; i < n; i++) {
      g = distinct ? i : 0
      digits = sprintf("69%010d", g)
      sum = 0
      for (d = 1; d <= 12; d++) sum += substr(digits, d, 1) * (d % 2 ? 1 : 3)
      check = (10 - sum % 10) % 10
      printf "SP%06d,康师傅冰红茶 %d号,500ml×%d,%.2f,%s%d\n", g, g, g % 24 + 1, 2.5 + g % 100, digits, check
    }
  }' >"$3"
}

make_document() { # csv out
  cat >"$2" <<EOF
<?xml version="1.0"?>
<Glabels-document xmlns="http://glabels.org/xmlns/2.3/">
  <Template brand="Bench" part="40x30" size="A4" description="40 x 30 mm labels">
    <Label-rectangle id="0" width="40mm" height="30mm" round="0mm" x_waste="0mm" y_waste="0mm">
      <Markup-margin size="1mm"/>
      <Layout nx="5" ny="9" x0="5mm" y0="13.5mm" dx="40mm" dy="30mm"/>
    </Label-rectangle>
  </Template>
  <Objects id="0" rotate="False">
    <Object-text x="1mm" y="1mm" w="38mm" h="4mm" justify="Left" auto_shrink="False" a0="1" a1="0" a2="0" a3="1" a4="0" a5="0">
      <Span color="0x000000ff" font_family="WenQuanYi Zen Hei" font_size="8" font_weight="Bold" font_italic="False" line_spacing="1"><Field name="name"/></Span>
    </Object-text>
    <Object-text x="1mm" y="5mm" w="19mm" h="3.5mm" justify="Left" auto_shrink="False" a0="1" a1="0" a2="0" a3="1" a4="0" a5="0">
      <Span color="0x000000ff" font_family="WenQuanYi Zen Hei" font_size="6" font_weight="Regular" font_italic="False" line_spacing="1">编码 <Field name="code"/></Span>
    </Object-text>
    <Object-text x="20mm" y="5mm" w="19mm" h="3.5mm" justify="Left" auto_shrink="False" a0="1" a1="0" a2="0" a3="1" a4="0" a5="0">
      <Span color="0x000000ff" font_family="WenQuanYi Zen Hei" font_size="6" font_weight="Regular" font_italic="False" line_spacing="1">规格 <Field name="specs"/></Span>
    </Object-text>
    <Object-text x="1mm" y="8.5mm" w="38mm" h="3.5mm" justify="Left" auto_shrink="False" a0="1" a1="0" a2="0" a3="1" a4="0" a5="0">
      <Span color="0x000000ff" font_family="WenQuanYi Zen Hei" font_size="8" font_weight="Bold" font_italic="False" line_spacing="1">￥<Field name="price"/></Span>
    </Object-text>
    <Object-barcode x="1mm" y="12mm" w="38mm" h="17mm" backend="gnu-barcode" style="EAN-13" text="True" checksum="True" color="0x000000ff" field="barcode" format="10" a0="1" a1="0" a2="0" a3="1" a4="0" a5="0"/>
  </Objects>
  <Merge type="Text/Comma/Line1Keys" src="$1"/>
  <Data/>
</Glabels-document>
EOF
}

# glabels-3-batch is a GTK program; without a display it runs under a virtual one.
batch=(glabels-3-batch)
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  batch=(xvfb-run -a glabels-3-batch)
fi

run_glabels() { # name count distinct -> "seconds peak_kb pdf_bytes"
  local name=$1 count=$2 distinct=$3 copies=1 rows=$2
  if [ "$distinct" = 0 ]; then rows=1; copies=$count; fi
  make_csv "$rows" "$distinct" "$work/$name.csv"
  make_document "$work/$name.csv" "$work/$name.glabels"
  /usr/bin/time -f "%e %M" -o "$work/$name.time" \
    "${batch[@]}" --copies="$copies" --output="$work/$name.pdf" "$work/$name.glabels" >/dev/null 2>"$work/$name.log" \
    || { echo "glabels-3-batch failed for $name:" >&2; cat "$work/$name.log" >&2; return 1; }
  read -r seconds peak <"$work/$name.time"
  echo "$seconds $peak $(stat -c %s "$work/$name.pdf")"
}

field() { # line key
  sed -n "s/.*\\b$2=\\([^ ]*\\).*/\\1/p" <<<"$1"
}

printf '%-16s %8s | %10s %12s %10s %10s | %10s %12s %10s %10s | %8s\n' \
  case labels "ours s" "ours lbl/s" "ours MB" "ours PDF" "glabels s" "glabels lbl/s" "glabels MB" "glabels PDF" "speed-up"
for run in "distinct-1000 1000 1" "distinct-10000 10000 1" "copies-10000 10000 0"; do
  read -r name count distinct <<<"$run"
  ours=$("$bench" "$name" "$work" 2>/dev/null)
  ours_s=$(field "$ours" seconds)
  ours_kb=$(field "$ours" peak_rss_kb)
  ours_pdf=$(field "$ours" pdf_bytes)
  read -r gl_s gl_kb gl_pdf < <(run_glabels "$name" "$count" "$distinct")
  awk -v n="$name" -v c="$count" -v os="$ours_s" -v okb="$ours_kb" -v opdf="$ours_pdf" \
      -v gs="$gl_s" -v gkb="$gl_kb" -v gpdf="$gl_pdf" 'BEGIN {
    if (gs <= 0) gs = 0.01
    printf "%-16s %8d | %10.2f %12.0f %10.1f %10d | %10.2f %12.0f %10.1f %10d | %7.1fx\n",
           n, c, os, c / os, okb / 1024, opdf, gs, c / gs, gkb / 1024, gpdf, gs / os
  }'
done
echo "speed-up: glabels-3-batch seconds / bench_render seconds (glabels times include its start-up)."
