#!/bin/sh
# /usr/bin/aurvane: starts Aurvane in the author's own program folder.
#
# The program keeps every file beside its executable, so each author gets a folder of their own
# (~/Aurvane, or AURVANE_HOME, or --home DIR) holding a copy of the installed executable and the
# starter chapter database, and the copy is run from there. An existing data.edb is never replaced;
# the executable copy is refreshed whenever the installed one differs (after a package upgrade).
set -u

install_dir="${AURVANE_INSTALL_DIR:-/opt/aurvane}"

# fail MESSAGE: tells the author (on the terminal, and on the desktop when started from the menu).
fail() {
    printf 'aurvane：%s\n' "$1" >&2
    if [ ! -t 2 ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
        if command -v zenity >/dev/null 2>&1; then
            zenity --error --title=Aurvane --text="$1" >/dev/null 2>&1
        elif command -v kdialog >/dev/null 2>&1; then
            kdialog --title Aurvane --error "$1" >/dev/null 2>&1
        elif command -v notify-send >/dev/null 2>&1; then
            notify-send Aurvane "$1" >/dev/null 2>&1
        fi
    fi
    exit 1
}

home="${AURVANE_HOME:-}"
case "${1:-}" in
    --home)
        [ $# -ge 2 ] && [ -n "$2" ] || fail "--home 后面要写程序目录，例如：aurvane --home ~/我的小说"
        home=$2
        shift 2
        ;;
    --home=*)
        home=${1#--home=}
        [ -n "$home" ] || fail "--home= 后面要写程序目录，例如：aurvane --home=~/我的小说"
        shift
        ;;
    --help | -h)
        echo "用法：aurvane [--home 程序目录]"
        echo "在程序目录（默认 ~/Aurvane，或环境变量 AURVANE_HOME 指定的目录）里运行 Aurvane；"
        echo "第一次运行时建立这个目录并放入初始的“小说数据/data.edb”，已有的数据库不会被替换。"
        exit 0
        ;;
esac
if [ -z "$home" ]; then
    [ -n "${HOME:-}" ] || fail "没有设置 HOME，不知道把程序目录放在哪里。请用 --home 指定程序目录。"
    home="$HOME/Aurvane"
fi
case "$home" in
    /*) ;;
    *) home="$(pwd)/$home" ;;
esac

program="$install_dir/aurvane"
[ -x "$program" ] || fail "找不到已安装的程序“$program”，请重新安装 Aurvane。"

[ -d "$home" ] || mkdir -p -- "$home" 2>/dev/null || fail "无法建立程序目录“$home”。请检查这个位置是否可写，或用 --home 指定别的目录。"

# The copy is written under a temporary name and renamed, so a running copy or a full disk never
# leaves a half-written executable behind.
if ! cmp -s -- "$program" "$home/aurvane"; then
    part="$home/.aurvane.part-$$"
    if ! cp -- "$program" "$part" 2>/dev/null || ! chmod 755 -- "$part" || ! mv -f -- "$part" "$home/aurvane"; then
        rm -f -- "$part"
        fail "无法把程序放进程序目录“$home”（空间不足或没有写入权限）。目录里已有的文件没有改动。"
    fi
fi

# The browser engine, the music player, the network and export's zip are modules the program loads
# from its own folder when first needed: links to the installed ones serve every author (a missing
# link costs only what that module does).
for module in "$install_dir"/libaurvane_*.so; do
    link="$home/${module##*/}"
    if [ -e "$module" ] && [ "$(readlink -- "$link" 2>/dev/null)" != "$module" ]; then
        ln -sfn -- "$module" "$link" 2>/dev/null || true
    fi
done

# The starter database is made under a temporary name and moved in only where no database is:
# an author's data.edb is never replaced, even by a second launcher starting at the same moment.
database="$home/小说数据/data.edb"
if [ ! -e "$database" ] && [ ! -L "$database" ]; then
    part="$home/小说数据/.data.edb.part-$$"
    mkdir -p -- "$home/小说数据" 2>/dev/null && "$install_dir/aurvane_make_starter_db" "$part" >/dev/null 2>&1 \
        && { mv -n -- "$part" "$database" 2>/dev/null; [ -e "$database" ]; }
    if [ $? -ne 0 ]; then
        rm -f -- "$part"
        fail "无法建立初始章节数据库“$database”（空间不足或没有写入权限）。"
    fi
    rm -f -- "$part"
fi

# A folder on a file system mounted without the right to run programs cannot hold the program.
[ -x "$home/aurvane" ] || fail "程序目录“$home”里的程序不能运行（这个位置可能不允许运行程序）。请用 --home 指定别的目录。"
cd -- "$home" || fail "无法进入程序目录“$home”。"
exec "$home/aurvane" "$@"
