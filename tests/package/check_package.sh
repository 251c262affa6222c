#!/usr/bin/env bash
# Builds the Debian package from a build folder and proves it: desktop entry, AppStream metainfo
# and package pass their validators, the package installs into an empty root, its programs run
# there on the installed samples, its manual pages render, its bash completion completes, and a
# purge leaves the root as it was.
#   check_package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/torvane-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
step() { echo "== $*"; }

step "cpack"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    exit 1
}
deb=$(ls "$work"/out/torvane_*.deb)

step "dependencies computed by dpkg-shlibdeps"
depends=$(dpkg-deb --field "$deb" Depends)
echo "$depends"
for library in libc6 libstdc++6 libqt6widgets6; do
    grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done

step "desktop-file-validate, appstreamcli validate"
dpkg-deb --extract "$deb" "$work/files"
desktop-file-validate "$work"/files/usr/share/applications/*.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net "$work"/files/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"

step "lintian"
# The one warning that stays: initial-upload-closes-no-bugs, since the changelog's one entry closes
# no Debian bug (the project builds the package; it is not uploaded to Debian). Informational tags
# that stay: hardening-no-fortify-functions, hardening-no-bindnow and binary-has-unneeded-section
# (the build keeps the compiler's defaults: no -D_FORTIFY_SOURCE, no -z now, no section stripping), and
# package-contains-documentation-outside-usr-share-doc (the samples' README and project source sit
# beside the sample drawings they describe).
lintian_status=0
lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs "$deb" >"$work/lintian.txt" 2>&1 ||
    lintian_status=$?
grep -v "running with root privileges" "$work/lintian.txt" || true
((lintian_status == 0)) || fail "lintian"

step "install into an empty root"
root="$work/root"
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/triggers" "$root/var/log"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
inventory() { (cd "$root" && find . -path ./var/lib/dpkg -prune -o -path ./var/log -prune -o -print | sort); }
before=$(inventory)
# The root holds no libraries: the package's dependencies are those of this machine.
dpkg --root="$root" --force-not-root --force-depends --log=/dev/null --install "$deb" >"$work/dpkg.log" 2>&1 || {
    cat "$work/dpkg.log" >&2
    exit 1
}

export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen
for program in torvane torvane-cli; do
    [[ -x $root/usr/bin/$program ]] || fail "$program not installed in /usr/bin"
done
samples="$root/usr/share/torvane/samples"
"$root/usr/bin/torvane-cli" wires --yes "$samples/sheet1.dxf" "$samples/sheet2.dxf" "$samples/sheet3.dxf" \
    >"$work/wires.txt" 2>"$work/wires.err" || fail "installed torvane-cli wires exited with $?: $(cat "$work/wires.err")"
diff -u "$source_dir/tests/cli/golden/wires.txt" "$work/wires.txt" || fail "installed torvane-cli wires differs"
version=$("$root/usr/bin/torvane" --version) || fail "installed torvane --version exited with $?"
[[ $version == "torvane "* ]] || fail "torvane --version printed '$version'"

step "manual pages"
for page in torvane torvane-cli; do
    file="$root/usr/share/man/man1/$page.1.gz"
    warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >"$work/$page.txt") || fail "man -l $page"
    [[ -z $warnings ]] || fail "man -l $page warns: $warnings"
    if ! grep -q "^NAME" "$work/$page.txt" || ! grep -q -- "--version" "$work/$page.txt"; then
        fail "$page(1) lacks its sections"
    fi
done
for command in info wires terminals relays check settings; do
    grep -q "^   $command\$" "$work/torvane-cli.txt" || fail "torvane-cli(1) lacks the command $command"
done

step "bash completion"
complete_words() { # PROGRAM WORD...: what the completion offers for the last word
    local program=$1
    shift
    bash --norc --noprofile -c '
        source "$1/usr/share/bash-completion/completions/$2"
        shift 2
        COMP_WORDS=("$@")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE="${COMP_WORDS[*]}"
        COMP_POINT=${#COMP_LINE}
        $(complete -p "${COMP_WORDS[0]}" | sed "s/.*-F \([^ ]*\) .*/\1/")
        printf "%s\n" "${COMPREPLY[@]}"' completion "$root" "$program" "$program" "$@"
}
while IFS='|' read -r program words expected; do
    read -r -a arguments <<<"$words"
    [[ $words == *" " ]] && arguments+=("") # completing a new, empty word
    got=$(complete_words "$program" "${arguments[@]}" | sort | tr '\n' ' ' | sed 's/ $//')
    [[ $got == "$expected" ]] || fail "completion of '$program $words' gave '$got', not '$expected'"
done <<'EOF'
torvane-cli|w|wires
torvane-cli|--settings x.ini r|relays
torvane-cli|wires --for|--force --format
torvane-cli|wires --form|--format
torvane-cli|wires --format j|json
torvane-cli|check --format |csv json table
torvane-cli|relays --wr|--write
torvane|--la|--lang
torvane|--lang |en ja
EOF
zsh -n "$root/usr/share/zsh/vendor-completions/_torvane-cli" || fail "zsh completion does not parse"

step "purge"
dpkg --root="$root" --force-not-root --log=/dev/null --purge torvane >/dev/null
after=$(inventory)
[[ $before == "$after" ]] || fail "files left after purge: $(comm -13 <(echo "$before") <(echo "$after") | tr '\n' ' ')"

if ((failures)); then
    echo "0 passed, $failures failed"
    exit 1
fi
echo "package: every check passed"
