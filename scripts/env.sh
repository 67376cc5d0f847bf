# Sourced by the scripts: where Tarvik's own Wine prefix lives and how Wine is run for it.
# HOME and XDG_DATA_HOME point into a throwaway folder so that nothing run under Wine (cleaning,
# deleting to the recycle bin) can reach the real home directory.
TARVIK_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TARVIK_WINE_STATE="${TARVIK_WINE_STATE:-$TARVIK_ROOT/build/wine}"
export TARVIK_ROOT TARVIK_WINE_STATE
export WINE="${WINE:-/usr/lib/wine/wine64}"
export WINESERVER="${WINESERVER:-/usr/lib/wine/wineserver64}"
export WINEPREFIX="$TARVIK_WINE_STATE/prefix"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko installer prompts: Tarvik needs neither. Our own icmp.dll beside the program is loaded
# by its full path; Wine would otherwise put its built-in library of that name in its place, which Windows
# never does.
export WINEDLLOVERRIDES="mscoree,mshtml=;icmp=n,b"
export HOME="$TARVIK_WINE_STATE/home"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_CACHE_HOME="$HOME/.cache"


# Runs a Windows program under the prefix with code page 936, as on the systems Tarvik is written for
# (through env, so that bash itself never tries the locale, which Linux need not have generated).
tarvik_wine() { env LC_ALL=zh_CN.UTF-8 "$WINE" "$@"; }
# Wine does not pass HOME on to Windows programs: tests find the isolated Trash through this.
export TARVIK_TRASH_DIR="$XDG_DATA_HOME/Trash"
