#!/usr/bin/env bash
# Opens a generated diagnosis report in headless Chromium and checks the page the browser built from it:
# the Chinese texts read correctly, every link of the index points at an anchor of the page, and the planted
# "<script>" start-up command shows as text and never runs. A control page with the same command left
# unescaped shows that the check sees a script that runs.
#   report_browser_check.sh <report_sample program> <work folder> [picture.png]
set -uo pipefail

sample="$1"
work="$2"
picture="${3:-}"
chromium_bin="${CHROMIUM:-/usr/bin/chromium}"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -rf "$work"
mkdir -p "$work/home"
# The browser writes its profile and caches under the work folder only.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"

if [ ! -x "$chromium_bin" ]; then
  echo "FAIL: $chromium_bin is missing (scripts/install-deps.sh installs it)"
  exit 1
fi

browse() { # <profile> <chromium arguments...>
  local profile="$1"; shift
  timeout 120 "$chromium_bin" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$work/$profile" "$@" 2>>"$work/chromium.log"
}

"$sample" "$work/report.htm" || { echo "FAIL: the report could not be generated"; exit 1; }
browse profile-report --dump-dom "file://$work/report.htm" >"$work/report.dom"
[ -s "$work/report.dom" ] || { echo "FAIL: the browser gave no page (see $work/chromium.log)"; exit 1; }
dom="$work/report.dom"

# Chinese texts: the program's own and the machine's, as the browser decoded them.
for text in '<title>一键检测结果</title>' 'Tarvik&nbsp;一键检测报告' '以下为详细信息' '注册表编辑器是否被锁' \
            '浏览器辅助对象(BHO)' '<a>发现BHO!' '[扫描中]12.50 Mb' '<ul><li>百度hi.lnk</li></ul>' \
            '<li>描述:将文件加载到内存中以便迟后打印。</li>' '<li>启动方式:禁用</li>' 'Windows 音频<ul>'; do
  grep -qF -- "$text" "$dom" || fail "the page does not read \"$text\""
done
if grep -q $'\xEF\xBF\xBD' "$dom"; then fail "the page holds undecodable characters"; fi

# Links: the index's five in row order, and every link's target is an anchor of the page.
index_links="$(grep -o 'href="#[^"]*"' "$dom" | grep -v '#top' | sed 's/href="#\(.*\)"/\1/' | tr '\n' ' ')"
[ "$index_links" = "autoruns virus tasks svcs fixs " ] || fail "the index links are \"$index_links\""
for target in $(grep -o 'href="#[^"]*"' "$dom" | sed 's/href="#\(.*\)"/\1/' | sort -u); do
  grep -qE "<a (name|id)=\"$target\"" "$dom" || fail "the link #$target has no anchor"
done
for row in '启动项' '检测恶意软件' '系统进程' '系统服务' '系统漏洞'; do
  tr -d '\n' <"$dom" | grep -qE "<td>$row</td><td><a href=\"#[a-z]+\">" || fail "the row \"$row\" has no link"
done

# The planted command: shown as text, never an element, never run.
grep -qF "&lt;script&gt;document.title='PWNED';document.body.setAttribute('data-pwned','yes')&lt;/script&gt;" "$dom" ||
  fail "the planted command is not shown as text"
grep -qF 'Updater &lt;beta&gt; &amp; "friends"' "$dom" || fail "the planted item name is not shown as text"
if grep -qi '<script' "$dom"; then fail "the page holds a script element"; fi
if grep -q 'PWNED</title>\|data-pwned="yes"' "$dom"; then fail "the planted script ran"; fi

# Control: the same command written unescaped runs, and the checks above see it.
LC_ALL=C sed 's/&lt;script&gt;/<script>/; s/&lt;\/script&gt;/<\/script>/' "$work/report.htm" >"$work/unescaped.htm"
browse profile-control --dump-dom "file://$work/unescaped.htm" >"$work/unescaped.dom"
grep -q 'data-pwned="yes"' "$work/unescaped.dom" || fail "the control script did not run: the check cannot see one"

if [ -n "$picture" ]; then
  browse profile-picture --hide-scrollbars --window-size=820,1960 --screenshot="$picture" \
    "file://$work/report.htm" >/dev/null
  [ -s "$picture" ] || fail "no picture was taken"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; the page as the browser built it: $dom"
  exit 1
fi
echo "report checked in $("$chromium_bin" --version 2>/dev/null | head -n 1)"
