#!/usr/bin/env bash
# Installs the build into a staging folder and packs it with cpack -G DEB,
# then checks both as the desktop, man and dpkg will read them.
#   tst_install.sh BUILD-DIR APP-ID ICON-SIDE...
set -euo pipefail
build=$1
id=$2
shift 2
sides=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {
    local what=$1
    shift
    if "$@" >"$work/out" 2>&1; then
        echo "PASS: $what"
    else
        echo "FAIL: $what"
        sed 's/^/    /' "$work/out"
        failures=$((failures + 1))
    fi
}
png_side() { # width and height of a PNG, from its header
    od -An -tu4 --endian=big -j16 -N8 "$1" | awk '{ print $1 "x" $2 }'
}

DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
usr=$work/stage/usr
desktop=$usr/share/applications/$id.desktop

for program in delva delva-cli tovik-sim; do
    check "bin/$program is installed" test -x "$usr/bin/$program"
done
check "delva-cli runs from the staging folder" grep -q "Usage: delva-cli" <("$usr/bin/delva-cli" --help)
# Help and version need no display: a terminal over ssh, help2man.
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
check "delva --version without a display" grep -qx "delva 1.0" <("${no_display[@]}" "$usr/bin/delva" --version)
check "delva --help without a display" grep -q "DELVA_COMn" <("${no_display[@]}" "$usr/bin/delva" --help)
check "delva-cli --version" grep -qx "delva-cli 1.0" <("$usr/bin/delva-cli" --version)
check "tovik-sim --version" grep -qx "tovik-sim 1.0" <("$usr/bin/tovik-sim" --version)
for program in delva delva-cli tovik-sim; do
    check "$program --help fits 80 columns" test -z "$("${no_display[@]}" "$usr/bin/$program" --help | awk 'length($0) >= 80')"
    check "$program --help gives the exit statuses" grep -q "^Exit status:" <("${no_display[@]}" "$usr/bin/$program" --help)
done
bogus_status=0
"${no_display[@]}" "$usr/bin/delva" --bogus 2>"$work/bogus" || bogus_status=$?
check "delva refuses an unknown option with status 2" test "$bogus_status" -eq 2
check "delva names the unknown option" grep -qx "delva: Unknown option '--bogus'." "$work/bogus"
nodisplay_status=0
"${no_display[@]}" "$usr/bin/delva" 2>"$work/nodisplay" || nodisplay_status=$?
check "delva without a display exits 1" test "$nodisplay_status" -eq 1
check "delva without a display names DISPLAY in one line" \
    test "$(grep -c 'DISPLAY nor WAYLAND_DISPLAY' "$work/nodisplay")" -eq 1 -a "$(wc -l <"$work/nodisplay")" -eq 1

check "desktop entry is valid" desktop-file-validate "$desktop"
check "desktop entry starts delva with a file" grep -qx "Exec=delva %f" "$desktop"
check "desktop entry names the icon" grep -qx "Icon=$id" "$desktop"
check "metainfo is valid" appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml"
check "metainfo launches the desktop entry" grep -q "<launchable type=\"desktop-id\">$id.desktop<" \
    "$usr/share/metainfo/$id.metainfo.xml"
for side in "${sides[@]}"; do
    icon=$usr/share/icons/hicolor/${side}x${side}/apps/$id.png
    check "icon ${side}x${side}" test "$(png_side "$icon" 2>/dev/null)" = "${side}x${side}"
done

for program in delva delva-cli tovik-sim; do
    page=$usr/share/man/man1/$program.1.gz
    upper=$(echo "$program" | tr '[:lower:]' '[:upper:]')
    check "man page of $program" grep -q "^\.TH $upper \"1\"" <(zcat "$page")
done
check "man page of delva-cli lists its commands" grep -q "upload FILE.tvk" <(zcat "$usr/share/man/man1/delva-cli.1.gz")
check "bash completes delva-cli's commands" \
    bash -c "source '$usr/share/bash-completion/completions/delva-cli'; COMP_WORDS=(delva-cli ve); COMP_CWORD=1; _delva_cli; [ \"\${COMPREPLY[*]}\" = \"version verify\" ]"
check "fish completion is installed" test -f "$usr/share/fish/vendor_completions.d/delva-cli.fish"
for program in delva delva-cli tovik-sim; do
    zcat "$usr/share/man/man1/$program.1.gz" >"$work/$program.1"
done
for section in "EXIT STATUS" ENVIRONMENT FILES EXAMPLES "SEE ALSO"; do
    for program in delva delva-cli tovik-sim; do
        check "man page of $program has $section" grep -q "^\.SH \"\?$section\"\?\$" "$work/$program.1"
    done
done
check "man page of delva-cli indents send's options under it" \
    awk '/^send$/ { sent = 1 } sent && /^\.RS$/ { found = 1; exit } END { exit !found }' "$work/delva-cli.1"
check "man page of delva-cli has the field checklist" grep -q '^\.SH "WHEN THE PANEL DOES NOT ANSWER"' "$work/delva-cli.1"
for item in "New Site" "Open Site" "Export Report" "Traffic"; do
    check "man page of delva names the menu item $item" grep -q "$item" "$work/delva.1"
done
for command in send query version params upload site lines export report import ports; do
    check "man page of delva-cli has a subsection for $command" grep -q "^\.SS \"$command\b" "$work/delva-cli.1"
done
for section in "SITE FILE" "TEXT FORM"; do
    check "man page of delva-cli describes the $section" grep -q "^\.SH \"$section\"" "$work/delva-cli.1"
done
check "man pages name the settings file" grep -q 'delva.conf' "$work/delva.1"
check "man pages name the lock folders" grep -q '/run/lock' "$work/delva-cli.1"
check "man page of delva names Inquire as query" grep -q 'same exchange as .*delva\\-cli query' "$work/delva.1"
for sample in meeting-room.tvk meeting-room.tvk.txt meeting-rooms.site; do
    check "sample $sample is installed" test -f "$usr/share/doc/delva/examples/$sample"
done
check "man page of tovik-sim lists its options" grep -q "stop\\\\-after" <(zcat "$usr/share/man/man1/tovik-sim.1.gz")

# The MIME database as the system's trigger builds it from the package's entry.
check "MIME entry is accepted" update-mime-database "$usr/share/mime"
check "*.tvk is a DELVA project" grep -qx "50:application/x-tovik-project:\*.tvk" "$usr/share/mime/globs2"
check "*.site is a DELVA site" grep -qx "50:application/x-delva-site:\*.site" "$usr/share/mime/globs2"
check "desktop entry opens DELVA projects and sites" \
    grep -qx "MimeType=application/x-tovik-project;application/x-delva-site;" "$desktop"

# Installed for one user, straight into a prefix: the file manager must know
# .tvk at once, without waiting for a package trigger.
user=$work/user/.local
cmake --install "$build" --prefix "$user" >/dev/null
check "per-user install refreshes the MIME database" grep -q "application/x-tovik-project:\*.tvk" \
    "$user/share/mime/globs2"
if command -v update-desktop-database >/dev/null; then
    check "per-user install refreshes the desktop database" grep -q "application/x-tovik-project=$id.desktop" \
        "$user/share/applications/mimeinfo.cache"
fi

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >/dev/null
deb=$(ls "$work"/package/*.deb)
dpkg-deb -c "$deb" | awk '{ print $6 }' >"$work/contents"
for file in bin/delva bin/delva-cli bin/tovik-sim "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
            "share/mime/packages/$id.xml" "share/icons/hicolor/256x256/apps/$id.png" share/man/man1/delva-cli.1.gz \
            share/bash-completion/completions/delva-cli; do
    check "package holds /usr/$file" grep -qx "./usr/$file" "$work/contents"
done
dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' >"$work/depends"
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6; do
    check "package depends on $library" grep -qx "$library" "$work/depends"
done
check "package recommends Qt's translations" grep -q "qt6-translations-l10n" <(dpkg-deb -f "$deb" Recommends)
for file in copyright changelog.gz README.md; do
    check "package holds /usr/share/doc/delva/$file" grep -qx "./usr/share/doc/delva/$file" "$work/contents"
done
check "the change log's first entry is this version" \
    grep -q "^delva (1.0) " <(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/delva/changelog.gz | zcat)
if command -v lintian >/dev/null; then
    # Errors and warnings only; informational tags are not failures.
    check "lintian finds no error or warning" \
        lintian --fail-on error,warning "$deb"
else
    echo "SKIP: lintian is not installed"
fi

[ "$failures" -eq 0 ]
